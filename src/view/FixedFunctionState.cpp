/*
 * Reads the fixed-function state of the current OpenGL context into a value, writes such a value
 * into a context, and turns it into byte strings that can be compared. capture() clears copyable
 * when it finds something on that apply() does not carry over; apply() does not look at that flag,
 * so the caller has to. The two keys divide the captured fields between them, the view in one and
 * the rest in the other. A field added to the state therefore needs its place in capture(), in
 * apply() and in one of the keys.
 */
#include "view/FixedFunctionState.h"

#include <GL/gl.h>

#include <algorithm>
#include <initializer_list>

#ifndef GL_LIGHT_MODEL_COLOR_CONTROL
#define GL_LIGHT_MODEL_COLOR_CONTROL 0x81F8
#endif
#ifndef GL_RESCALE_NORMAL
#define GL_RESCALE_NORMAL 0x803A
#endif

namespace {
bool on(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }

void setOn(GLenum cap, bool enabled)
{
    if (enabled)
        glEnable(cap);
    else
        glDisable(cap);
}

// face is to be GL_FRONT or GL_BACK: OpenGL does not accept GL_FRONT_AND_BACK in this query, so
// capture() calls it once for each.
void readMaterial(GLenum face, FixedFunctionState::Material &m)
{
    glGetMaterialfv(face, GL_AMBIENT, m.ambient);
    glGetMaterialfv(face, GL_DIFFUSE, m.diffuse);
    glGetMaterialfv(face, GL_SPECULAR, m.specular);
    glGetMaterialfv(face, GL_EMISSION, m.emission);
    glGetMaterialfv(face, GL_SHININESS, &m.shininess);
}

// The material parameters colour tracking drives, as they stand once it has
// taken up the current colour.
void trackColor(FixedFunctionState::Material &m, GLenum parameter, const float color[4])
{
    auto set = [color](float *to) { std::copy(color, color + 4, to); };
    // GL_AMBIENT_AND_DIFFUSE passes this test and the next, so it sets both colours; the other
    // parameters set one.
    if (parameter == GL_AMBIENT || parameter == GL_AMBIENT_AND_DIFFUSE)
        set(m.ambient);
    if (parameter == GL_DIFFUSE || parameter == GL_AMBIENT_AND_DIFFUSE)
        set(m.diffuse);
    if (parameter == GL_SPECULAR)
        set(m.specular);
    if (parameter == GL_EMISSION)
        set(m.emission);
}

// Needs GL_COLOR_MATERIAL off, since a tracked parameter follows the current colour and would not
// keep what is written here.
void writeMaterial(GLenum face, const FixedFunctionState::Material &m)
{
    glMaterialfv(face, GL_AMBIENT, m.ambient);
    glMaterialfv(face, GL_DIFFUSE, m.diffuse);
    glMaterialfv(face, GL_SPECULAR, m.specular);
    glMaterialfv(face, GL_EMISSION, m.emission);
    glMaterialf(face, GL_SHININESS, m.shininess);
}
} // namespace

FixedFunctionState FixedFunctionState::capture()
{
    FixedFunctionState s;
    // apply() sets none of these, so with one of them on, a context given this state could draw
    // differently. The clip planes and a partly closed colour mask below count for the same
    // reason.
    for (GLenum cap : {GLenum(GL_TEXTURE_1D), GLenum(GL_TEXTURE_2D), GLenum(GL_FOG), GLenum(GL_ALPHA_TEST),
                       GLenum(GL_STENCIL_TEST), GLenum(GL_SCISSOR_TEST), GLenum(GL_POLYGON_OFFSET_FILL),
                       GLenum(GL_POLYGON_SMOOTH), GLenum(GL_POLYGON_STIPPLE), GLenum(GL_COLOR_LOGIC_OP),
                       GLenum(GL_TEXTURE_GEN_S), GLenum(GL_TEXTURE_GEN_T), GLenum(GL_LINE_STIPPLE)})
        if (on(cap))
            s.copyable = false;
    for (int i = 0; i < 6; ++i)
        if (on(GL_CLIP_PLANE0 + i))
            s.copyable = false;
    GLboolean colourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    if (!colourMask[0] || !colourMask[1] || !colourMask[2] || !colourMask[3])
        s.copyable = false;

    // The sample count belongs to the framebuffer, so apply() cannot set it; it is kept for the
    // key.
    glGetIntegerv(GL_SAMPLES, &s.samples);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
    for (int i = 0; i < 8; ++i) {
        Light &l = s.lights[i];
        const GLenum light = GL_LIGHT0 + static_cast<GLenum>(i);
        l.on = on(light);
        glGetLightfv(light, GL_AMBIENT, l.ambient);
        glGetLightfv(light, GL_DIFFUSE, l.diffuse);
        glGetLightfv(light, GL_SPECULAR, l.specular);
        // OpenGL transforms position and spot direction by the model-view matrix when they are
        // set, and gives them back in eye coordinates. They are not the values the caller once
        // passed.
        glGetLightfv(light, GL_POSITION, l.position);
        glGetLightfv(light, GL_SPOT_DIRECTION, l.spotDirection);
        glGetLightfv(light, GL_SPOT_EXPONENT, &l.spotExponent);
        glGetLightfv(light, GL_SPOT_CUTOFF, &l.spotCutoff);
        glGetLightfv(light, GL_CONSTANT_ATTENUATION, &l.attenuation[0]);
        glGetLightfv(light, GL_LINEAR_ATTENUATION, &l.attenuation[1]);
        glGetLightfv(light, GL_QUADRATIC_ATTENUATION, &l.attenuation[2]);
    }
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, s.modelAmbient);
    glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &s.localViewer);
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &s.twoSide);
    glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &s.colorControl);
    readMaterial(GL_FRONT, s.front);
    readMaterial(GL_BACK, s.back);
    glGetFloatv(GL_CURRENT_COLOR, s.currentColor);
    s.lighting = on(GL_LIGHTING);
    s.colorMaterial = on(GL_COLOR_MATERIAL);
    s.normalize = on(GL_NORMALIZE);
    s.rescaleNormal = on(GL_RESCALE_NORMAL);
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &s.colorMaterialFace);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &s.colorMaterialParameter);
    glGetIntegerv(GL_SHADE_MODEL, &s.shadeModel);
    s.cullFace = on(GL_CULL_FACE);
    glGetIntegerv(GL_CULL_FACE_MODE, &s.cullFaceMode);
    glGetIntegerv(GL_FRONT_FACE, &s.frontFace);
    s.depthTest = on(GL_DEPTH_TEST);
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    s.depthMask = mask == GL_TRUE;
    glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
    glGetFloatv(GL_DEPTH_RANGE, s.depthRange);
    // This query returns two values, the front mode and then the back mode.
    glGetIntegerv(GL_POLYGON_MODE, s.polygonMode);
    s.blend = on(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC, &s.blendSource);
    glGetIntegerv(GL_BLEND_DST, &s.blendDestination);
    s.lineSmooth = on(GL_LINE_SMOOTH);
    glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
    return s;
}

void FixedFunctionState::apply() const
{
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    // Lights are written under the identity matrix because their positions are already in eye
    // coordinates; under the captured model-view they would be transformed a second time. That
    // matrix is loaded only after the loop.
    glLoadIdentity();
    for (int i = 0; i < 8; ++i) {
        const Light &l = lights[i];
        const GLenum light = GL_LIGHT0 + static_cast<GLenum>(i);
        glLightfv(light, GL_AMBIENT, l.ambient);
        glLightfv(light, GL_DIFFUSE, l.diffuse);
        glLightfv(light, GL_SPECULAR, l.specular);
        glLightfv(light, GL_POSITION, l.position);
        glLightfv(light, GL_SPOT_DIRECTION, l.spotDirection);
        glLightf(light, GL_SPOT_EXPONENT, l.spotExponent);
        glLightf(light, GL_SPOT_CUTOFF, l.spotCutoff);
        glLightf(light, GL_CONSTANT_ATTENUATION, l.attenuation[0]);
        glLightf(light, GL_LINEAR_ATTENUATION, l.attenuation[1]);
        glLightf(light, GL_QUADRATIC_ATTENUATION, l.attenuation[2]);
        setOn(light, l.on);
    }
    glLoadMatrixf(modelview);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, localViewer);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, twoSide);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, colorControl);
    // Materials first, with colour tracking off, then the current colour.
    // With tracking on, the tracked parameters are written as the current
    // colour: Mesa moves a colour into the material only when the current
    // colour changes, so a context whose current colour already equals the
    // next glColor would keep whatever material it had (this context's last
    // frame, or the first context's own tracked colour) for the whole draw.
    glDisable(GL_COLOR_MATERIAL);
    // Copies are altered, so the captured materials stay as read and apply() can be repeated.
    Material frontNow = front, backNow = back;
    const GLenum tracked = static_cast<GLenum>(colorMaterialParameter);
    if (colorMaterial) {
        if (colorMaterialFace == GL_FRONT || colorMaterialFace == GL_FRONT_AND_BACK)
            trackColor(frontNow, tracked, currentColor);
        if (colorMaterialFace == GL_BACK || colorMaterialFace == GL_FRONT_AND_BACK)
            trackColor(backNow, tracked, currentColor);
    }
    writeMaterial(GL_FRONT, frontNow);
    writeMaterial(GL_BACK, backNow);
    glColor4fv(currentColor);
    // Face and parameter are chosen while tracking is still off; otherwise the current colour
    // would go at once into whichever parameter was selected before. When tracking comes on, the
    // tracked parameters already hold that colour and nothing changes.
    glColorMaterial(static_cast<GLenum>(colorMaterialFace), tracked);
    setOn(GL_COLOR_MATERIAL, colorMaterial);
    setOn(GL_LIGHTING, lighting);
    setOn(GL_NORMALIZE, normalize);
    setOn(GL_RESCALE_NORMAL, rescaleNormal);
    glShadeModel(static_cast<GLenum>(shadeModel));
    setOn(GL_CULL_FACE, cullFace);
    glCullFace(static_cast<GLenum>(cullFaceMode));
    glFrontFace(static_cast<GLenum>(frontFace));
    setOn(GL_DEPTH_TEST, depthTest);
    glDepthMask(depthMask ? GL_TRUE : GL_FALSE);
    glDepthFunc(static_cast<GLenum>(depthFunc));
    glDepthRange(depthRange[0], depthRange[1]);
    glPolygonMode(GL_FRONT, static_cast<GLenum>(polygonMode[0]));
    glPolygonMode(GL_BACK, static_cast<GLenum>(polygonMode[1]));
    setOn(GL_BLEND, blend);
    glBlendFunc(static_cast<GLenum>(blendSource), static_cast<GLenum>(blendDestination));
    setOn(GL_LINE_SMOOTH, lineSmooth);
    glLineWidth(lineWidth);
}

namespace {
// Appends the raw bytes of a value. Taking a reference keeps an array an array, so sizeof covers
// all its elements and not a pointer. Fields are put one by one, since a whole struct could bring
// in padding bytes that differ between equal states. The result may contain zero bytes.
template <typename T>
void put(std::string &out, const T &value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}
} // namespace

// Changes when the camera or the window size does, while keyBesidesView() does not read these
// three fields.
std::string FixedFunctionState::viewKey() const
{
    std::string out;
    put(out, viewport);
    put(out, projection);
    put(out, modelview);
    return out;
}

// Light positions count here in eye coordinates, so a light fixed to the eye leaves this key
// unchanged when the camera moves, while one set again under the new model-view matrix changes it.
std::string FixedFunctionState::keyBesidesView() const
{
    std::string out;
    out.reserve(1024);
    // Included so that a state apply() can reproduce never equals one it cannot, even if the other
    // fields agree.
    put(out, copyable);
    put(out, samples);
    // Lights that are off go in as well, so changing one of them changes the key though the
    // picture stays the same.
    for (const Light &l : lights) {
        put(out, l.on);
        put(out, l.ambient);
        put(out, l.diffuse);
        put(out, l.specular);
        put(out, l.position);
        put(out, l.spotDirection);
        put(out, l.spotExponent);
        put(out, l.spotCutoff);
        put(out, l.attenuation);
    }
    put(out, modelAmbient);
    put(out, localViewer);
    put(out, twoSide);
    put(out, colorControl);
    for (const Material *m : {&front, &back}) {
        put(out, m->ambient);
        put(out, m->diffuse);
        put(out, m->specular);
        put(out, m->emission);
        put(out, m->shininess);
    }
    put(out, currentColor);
    put(out, lighting);
    put(out, colorMaterial);
    put(out, normalize);
    put(out, rescaleNormal);
    put(out, colorMaterialFace);
    put(out, colorMaterialParameter);
    put(out, shadeModel);
    put(out, cullFace);
    put(out, cullFaceMode);
    put(out, frontFace);
    put(out, depthTest);
    put(out, depthMask);
    put(out, depthFunc);
    put(out, depthRange);
    put(out, polygonMode);
    put(out, blend);
    put(out, blendSource);
    put(out, blendDestination);
    put(out, lineSmooth);
    put(out, lineWidth);
    return out;
}
