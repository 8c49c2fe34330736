// Transform edits of a placed model.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ModelTestMeshes.h"
#include "model/AxisRotation.h"

namespace model_render_transform_test {

using namespace modeltest;

namespace {
// A default Matrix3 is the identity, so setting entries 0, 4 and 8 is enough; the others stay
// zero.
Matrix3<double> diag(double x, double y, double z)
{
    Matrix3<double> d;
    d.m[0] = x;
    d.m[4] = y;
    d.m[8] = z;
    return d;
}

// The linear part can be read in three ways, and an edit has to keep them in step: the 3 x 3
// matrix, the upper part of the model matrix, and the array for OpenGL. The last is column-major,
// so it equals the transpose. Tolerance 0 means copied values, not recomputed ones.
void expectLinearPartInstalled(ModelRender &m)
{
    const Matrix4<double> model = m.getModelMatrix();
    expectMatrixNear(model.GetMatrix3(), m.getModelRotationMatrix(), 0);
    EXPECT_EQ(Matrix4<double>(m.getOpenglStyleModelMatrixPtr()), model.Transposed());
}
} // namespace

TEST(ModelRenderTransform, RepeatedWorldTurnsAccumulate)
{
    ModelRender m;
    struct Step
    {
        V rotation;
        V global;
    };
    // The two angle records differ on the third turn. The rotation is reported as an equivalent
    // angle, so 270 reads as -90, while the global rotation simply adds up to 90 + 90 + 90 = 270.
    const Step steps[] = {{{0, 0, 90}, {0, 0, 90}}, {{0, 0, 180}, {0, 0, 180}}, {{0, 0, -90}, {0, 0, 270}}};
    for (const Step &s : steps) {
        m.rotateZModel(90);
        expectNear(m.getModelRotation(), s.rotation);
        EXPECT_EQ(m.getModelGlobalRotation(), s.global);
        expectLinearPartInstalled(m);
    }
    // After the first turn the matrix is exactly the quarter turn.
    ModelRender once;
    once.rotateZModel(90);
    // The rows give x' = -y and y' = x, which is counter-clockwise seen from +z. The cosine of a
    // quarter turn in double is about 6e-17, within the tolerance; an angle rounded to float would
    // not be.
    const double expected[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    expectMatrixNear(once.getModelRotationMatrix(), Matrix3<double>(expected), 1e-15);
}

TEST(ModelRenderTransform, TurnAboutACentreMovesThePosition)
{
    ModelRender m;
    m.translationModel(20, 0, 0);
    // The offset from the centre, (10, 0, 0), turns into (0, 10, 0); adding the centre back gives
    // (10, 10, 0).
    m.rotateZModel(90, V(10, 0, 0));
    expectNear(m.getModelPosition(), V(10, 10, 0));
}

TEST(ModelRenderTransform, ScaleStaysInTheModelAxesUnderWorldTurns)
{
    ModelRender m;
    m.scaleModel(1, 0, 0);
    m.rotateXModel(30);
    // The increment of 1 makes the x factor 2. The scale stands to the right of the turn, so a
    // vertex is stretched along the model's axes first and turned afterwards.
    expectMatrixNear(m.getModelRotationMatrix(), worldAxisRotation(0, 30) * diag(2, 1, 1));
    expectLinearPartInstalled(m);
}

TEST(ModelRenderTransform, LocalTurnUsesTheModelsOwnAxis)
{
    ModelRender m;
    m.rotateXModel(90);
    m.rotateLocalZModel(30);
    // A world turn is multiplied on the left, a local one on the right. Swapping the two factors
    // here would turn about the world's z axis instead of the model's.
    expectMatrixNear(m.getModelRotationMatrix(), worldAxisRotation(0, 90) * worldAxisRotation(2, 30), 1e-6);
    // Only turns about world axes are added to the global rotation, so the local 30 degrees leave
    // no trace in it.
    EXPECT_EQ(m.getModelGlobalRotation(), V(90, 0, 0));
    expectLinearPartInstalled(m);
}

TEST(ModelRenderTransform, MatrixTurnAndMirror)
{
    ModelRender m;
    m.rotateModel(worldAxisRotation(1, 90));
    expectNear(m.getModelRotation(), V(0, 90, 0));
    // A turn given as a matrix updates the reported angles, but it names no world axis to add to,
    // so the global rotation stays zero.
    EXPECT_EQ(m.getModelGlobalRotation(), V());

    ModelRender mirrored;
    mirrored.scaleModel(1, 0, 0);
    mirrored.mirrorYModel();
    // Mirroring flips the sign of the y entry and keeps the x factor of 2. The negative sign lives
    // in the matrix.
    expectMatrixNear(mirrored.getModelRotationMatrix(), diag(2, -1, 1), 0);
    expectMatrixNear(mirrored.getModelMatrix().GetMatrix3(), diag(2, -1, 1), 0);
}

TEST(ModelRenderTransform, ScaleByIncrementAndByRatio)
{
    ModelRender m;
    // scaleModel adds to the factor, 1 + 1 = 2, whereas scaleModelRatio multiplies it, 2 * 2 = 4.
    m.scaleModel(1, 1, 1);
    EXPECT_EQ(m.getModelScale(), V(2, 2, 2));
    m.scaleModelRatio(2, 2, 2);
    EXPECT_EQ(m.getModelScale(), V(4, 4, 4));
    expectMatrixNear(m.getModelRotationMatrix(), diag(4, 4, 4), 0);

    ModelRender inch;
    // Turning inches into millimetres by increment takes 24.4, because the factor starts at 1.
    inch.scaleModel(24.4f, 24.4f, 24.4f);
    expectNear(inch.getModelScale(), V(25.4f, 25.4f, 25.4f));
}

TEST(ModelRenderTransform, ScaleAboutACentreMovesThePosition)
{
    ModelRender m;
    m.translationModel(5, 5, 0);
    // The x factor goes from 1 to 2, so the distance of 5 from the centre doubles to 10. The y
    // factor is unchanged and y stays 5.
    m.scaleModel(1, 0, 0, V(0, 0, 0));
    expectNear(m.getModelPosition(), V(10, 5, 0));

    ModelRender r;
    r.translationModel(5, 5, 0);
    // The distance from the centre is 5 - 1 = 4; times 3 that is 12, and the centre added back
    // gives 13.
    r.scaleModelRatio(3, 1, 1, V(1, 0, 0));
    expectNear(r.getModelPosition(), V(13, 5, 0));
}

TEST(ModelRenderTransform, QuickBoxGrowsAboutItsMiddle)
{
    auto m = modelFromSoup(boxSoup(V(0, 0, 0), V(10, 2, 2)));
    // The box spans 0 to 10 with its middle at 5, so the half width grows from 5 to 10 and gives
    // -5 to 15. The quick box follows the edit without a call to transformVertices. Corner 6 is
    // the one with all maxima.
    m->scaleModelRatio(2, 1, 1);
    EXPECT_FLOAT_EQ(m->getBoundingBox()->minX, -5.0f);
    EXPECT_FLOAT_EQ(m->getBoundingBox()->maxX, 15.0f);
    EXPECT_EQ(m->getBoundingBox()->corners[6], V(15, 2, 2));
}

TEST(ModelRenderTransform, ScaleEditsThatBreakAFactorAreIgnored)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char *name;
        bool ratio;
        V value;
    };
    // The resulting factor has to be finite and above zero. An increment of -1 gives 1 - 1 = 0 and
    // one of -3 gives -2, so both are refused, and one bad axis cancels the edit for all three.
    const Case cases[] = {
        {"increment to zero", false, {-1, 0, 0}},
        {"increment below zero", false, {0, -3, 0}},
        {"increment not a number", false, {0, 0, nan}},
        {"increment infinite", false, {inf, 0, 0}},
        {"ratio zero", true, {0, 1, 1}},
        {"ratio negative", true, {1, -1, 1}},
        {"ratio not a number", true, {1, 1, nan}},
        {"ratio infinite", true, {inf, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto m = modelFromSoup(cubeSoup(V(0, 0, 0), 2));
        const Matrix4<double> before = m->getModelMatrix();
        // Copied by value, because the pointer leads to the live box, which would change together
        // with the model.
        const BoundingBox box = *m->getBoundingBox();
        // The ratio form is given a centre away from the model, so an edit that was refused but
        // still moved the position would be noticed.
        if (c.ratio)
            m->scaleModelRatio(c.value.x, c.value.y, c.value.z, V(1, 1, 1));
        else
            m->scaleModel(c.value.x, c.value.y, c.value.z);
        EXPECT_EQ(m->getModelScale(), V(1, 1, 1));
        EXPECT_EQ(m->getModelMatrix(), before);
        EXPECT_EQ(m->getBoundingBox()->minX, box.minX);
        EXPECT_EQ(m->getBoundingBox()->maxY, box.maxY);
        EXPECT_EQ(m->getModelPosition(), V());
    }
}

TEST(ModelRenderTransform, EulerSetterWrapsOnceAndKeepsTheScale)
{
    ModelRender m;
    // One full turn at most is taken off or added: 400 becomes 40, -400 becomes -40, and 720
    // becomes 360 rather than 0.
    m.setModelRotationFromEuler(400, -400, 720);
    EXPECT_EQ(m.getModelRotation(), V(40, -40, 360));

    ModelRender scaled;
    scaled.scaleModel(1, 0, 0);
    scaled.rotateZModel(10);
    scaled.setModelRotationFromEuler(10, 20, 30);
    // The Euler angles apply x first, then y, then z, which puts the x turn rightmost. The setter
    // replaces the earlier turn of 10 degrees, but the global rotation keeps it.
    const Matrix3<double> r = worldAxisRotation(2, 30) * worldAxisRotation(1, 20) * worldAxisRotation(0, 10);
    expectMatrixNear(scaled.getModelRotationMatrix(), r * diag(2, 1, 1), 1e-6);
    EXPECT_EQ(scaled.getModelGlobalRotation(), V(0, 0, 10));
}

TEST(ModelRenderTransform, ResetsKeepWhatTheyShould)
{
    ModelRender rot;
    rot.scaleModel(1, 0, 0);
    rot.rotateZModel(45);
    // Dropping the rotation rebuilds the matrix from the scale alone and clears both angle
    // records.
    rot.resetRotation();
    EXPECT_EQ(rot.getModelScale(), V(2, 1, 1));
    expectMatrixNear(rot.getModelRotationMatrix(), diag(2, 1, 1), 0);
    EXPECT_EQ(rot.getModelRotation(), V());
    EXPECT_EQ(rot.getModelGlobalRotation(), V());

    ModelRender sc;
    sc.setModelRotationFromEuler(0, 0, 30);
    // The increment of 2 makes each factor 3; the reset returns them to 1 and must leave the 30
    // degree turn in place.
    sc.scaleModel(2, 2, 2);
    sc.resetScale();
    EXPECT_EQ(sc.getModelScale(), V(1, 1, 1));
    expectMatrixNear(sc.getModelRotationMatrix(), worldAxisRotation(2, 30), 1e-7);

    auto pos = modelFromSoup(cubeSoup(V(0, 0, 0), 2));
    pos->rotateZModel(30);
    pos->translationModel(4, 5, 6);
    const Matrix3<double> linear = pos->getModelRotationMatrix();
    pos->resetPosition();
    EXPECT_EQ(pos->getModelPosition(), V());
    expectMatrixNear(pos->getModelRotationMatrix(), linear, 0);
    expectNear(pos->getBoundingBox()->middle(), V(0, 0, 0));

    auto all = modelFromSoup(cubeSoup(V(3, 0, 0), 2));
    // The inner position belongs to the mesh and not to its placement, so even a full reset has to
    // keep it.
    const V inner = all->getModelInnerPosition();
    all->rotateXModel(20);
    all->scaleModel(1, 1, 1);
    all->resetModel();
    EXPECT_EQ(all->getModelPosition(), V());
    EXPECT_EQ(all->getModelScale(), V(1, 1, 1));
    EXPECT_EQ(all->getModelGlobalRotation(), V());
    EXPECT_EQ(all->getModelMatrix(), Matrix4<double>());
    EXPECT_EQ(all->getModelInnerPosition(), inner);
}

// The position is held outside the matrix, so a move only shifts the eight box corners, and the
// matrix stays equal bit for bit.
TEST(ModelRenderTransform, TranslationShiftsTheBoxAndLeavesTheMatrix)
{
    auto m = modelFromSoup(cubeSoup(V(0, 0, 0), 2));
    m->rotateZModel(15);
    const BoundingBox before = *m->getBoundingBox();
    const Matrix4<double> matrix = m->getModelMatrix();
    m->translationModel(1, 2, 3);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(m->getBoundingBox()->corners[i], before.corners[i] + V(1, 2, 3));
    EXPECT_EQ(m->getModelMatrix(), matrix);
}

TEST(ModelRenderTransform, RestoreFormsRebuildTheStoredTransform)
{
    auto m = modelFromSoup(cubeSoup(V(0, 0, 0), 2));
    m->rotateZModel(50);
    // The stored values replace the current state instead of adding to it: the earlier turn of 50
    // degrees disappears, from the global rotation too.
    m->setModelFromPosRotScale(V(1, 2, 3), V(0, 0, 90), V(2, 1, 1));
    EXPECT_EQ(m->getModelPosition(), V(1, 2, 3));
    EXPECT_EQ(m->getModelRotation(), V(0, 0, 90));
    EXPECT_EQ(m->getModelGlobalRotation(), V());
    // Rz(90) * diag(2, 1, 1): the 2 x 2 x 2 cube becomes 2 wide in x and 4 in y.
    EXPECT_NEAR(m->getBoundingBox()->maxX - m->getBoundingBox()->minX, 2.0f, 1e-5);
    EXPECT_NEAR(m->getBoundingBox()->maxY - m->getBoundingBox()->minY, 4.0f, 1e-5);
    expectNear(m->getModelCenter(), V(1, 2, 3));

    // With a stored matrix the model takes that matrix as it is, translation included. Its z of 5
    // adds to the position's z of 1, which puts the centre at 6.
    Matrix4<double> stored;
    stored.SetMatrix3(worldAxisRotation(0, 90));
    stored.SetTranslation(0, 0, 5);
    m->setModelFromPosRotScale(V(0, 0, 1), V(90, 0, 0), V(1, 1, 1), stored);
    EXPECT_EQ(m->getModelMatrix(), stored);
    expectNear(m->getModelCenter(), V(0, 0, 6));
}

TEST(ModelRenderTransform, LayFlatNeedsPointsFarFromTheLowestOne)
{
    auto small = modelFromSoup(cubeSoup(V(0, 0, 0), 2));
    small->rotateXModel(10);
    const Matrix4<double> before = small->getModelMatrix();
    // When no suitable points are found the call returns false and leaves the matrix untouched, so
    // a caller can carry on with the model as it was.
    EXPECT_FALSE(small->layFlat());
    EXPECT_EQ(small->getModelMatrix(), before);

    auto big = modelFromSoup(boxSoup(V(0, 0, 0), V(40, 30, 10)));
    big->rotateXModel(20);
    big->rotateYModel(10);
    EXPECT_TRUE(big->layFlat());
    // A rotation times its transpose is the identity; scale or shear picked up while laying flat
    // would show as a difference.
    const Matrix3<double> l = big->getModelRotationMatrix();
    // Still a pure rotation.
    expectMatrixNear(l * l.Transposed(), Matrix3<double>(), 1e-9);
    expectLinearPartInstalled(*big);
}

TEST(ModelRenderTransform, CloneCopiesTheModelAndItsOwnedParts)
{
    auto m = modelFromSoup(cubeSoup(V(0, 0, 0), 2));
    m->setFilename("/x/cube.stl");
    m->setExtruder(2);
    m->rotateZModel(30);
    m->setSelected(true, 4);
    PillarSupportManager::PillarSupportItem item;
    item.width = item.depth = 1;
    item.height = 3;
    item.makeVertices(V(0, 0, -4), 0);
    m->getPillarManager().items.push_back(item);
    // Give the model a tail through a buffer round trip.
    char *modelBuf = nullptr, *extBuf = nullptr;
    int modelLen = 0, extLen = 0;
    // Both calls hand over arrays that the caller must release with delete[], as is done once the
    // second model has loaded them.
    m->getModelBuf(&modelBuf, modelLen);
    m->getExtensionBuf(&extBuf, extLen);
    std::vector<char> ext(extBuf, extBuf + extLen);
    // The extension buffer starts with an int32 size, which has to grow by the same 4 bytes as the
    // data, or the tail would not be counted as part of it.
    ext.insert(ext.end(), {'t', 'a', 'i', 'l'});
    *reinterpret_cast<int32_t *>(ext.data()) += 4;
    ModelRender withTail;
    ASSERT_TRUE(withTail.loadModelFromBuffers(modelBuf, modelLen, ext.data(), static_cast<int>(ext.size())));
    withTail.setSelected(true, 4);
    delete[] modelBuf;
    delete[] extBuf;

    // Without a given mesh a full clone makes its own. The pointers must differ while the vertices
    // match, because both models delete what they own.
    std::unique_ptr<ModelRender> full(withTail.clone(true, nullptr));
    EXPECT_TRUE(full->isSelected());
    EXPECT_EQ(full->getSelectionOrder(), 4);
    ASSERT_NE(full->getRawMesh(), nullptr);
    EXPECT_NE(full->getRawMesh(), withTail.getRawMesh());
    EXPECT_EQ(*full->getRawMesh()->GetVerticesVecPtr(), *withTail.getRawMesh()->GetVerticesVecPtr());
    EXPECT_EQ(full->getPillarManager().items.size(), 1u);
    EXPECT_EQ(full->getPillarManager().items[0].vertices, withTail.getPillarManager().items[0].vertices);
    EXPECT_EQ(full->getModelMatrix(), withTail.getModelMatrix());
    EXPECT_EQ(full->getExtruder(), 2);
    char *a = nullptr, *b = nullptr;
    int la = 0, lb = 0;
    full->getExtensionBuf(&a, la);
    withTail.getExtensionBuf(&b, lb);
    // The lengths are checked first because the comparisons below read by length; the buffers are
    // binary and may contain zero bytes.
    ASSERT_EQ(la, lb);
    EXPECT_EQ(std::string(a + la - 4, 4), "tail");
    EXPECT_EQ(std::string(a, la), std::string(b, lb));
    delete[] a;
    delete[] b;

    ModelMesh *given = withTail.getRawMesh()->Clone();
    // The light clone adopts the given mesh itself, not a copy, so the test does not delete it.
    // Selection is not carried over, and -1 stands for no selection order.
    std::unique_ptr<ModelRender> light(withTail.clone(false, given));
    EXPECT_FALSE(light->isSelected());
    EXPECT_EQ(light->getSelectionOrder(), -1);
    EXPECT_EQ(light->getRawMesh(), given);
    EXPECT_EQ(light->scissorPlane, Vector4D<double>(0, 0, 1, 0));
}

} // namespace model_render_transform_test
