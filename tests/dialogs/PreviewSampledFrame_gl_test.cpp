// The view's four-sample framebuffer is made on a thread of its own: a
// large window's takes a software renderer a second, which the window's
// first frame, and each enlargement, would otherwise wait for. Meanwhile
// the frames have one sample; once it is made, a frame with four follows
// by itself, as large as the view is then.
#include "PreviewDialogFixture.h"
#include "WaitFor.h"
#include "view/RenderbufferMaker.h"

#include <QSignalSpy>

namespace preview_sampled_frame_gl_test {

using namespace previewtest;

struct HeldMaking
{
    HeldMaking() { RenderbufferMaker::holdMaking(true); }
    ~HeldMaking() { RenderbufferMaker::holdMaking(false); }
};

using SampledFrame = PreviewDialog;

TEST_F(SampledFrame, IsMadeOffTheWindowsThreadAndShownOnceMadeAtTheViewsSize)
{
    std::unique_ptr<PrintPreviewForm> form;
    GLLayerWidget *view = nullptr;
    {
        HeldMaking held;
        form = openDialog();
        view = form->layerView();
        ASSERT_TRUE(waitLoaded(*form));
        QSignalSpy shown(view, &QOpenGLWidget::frameSwapped);
        view->update();
        ASSERT_TRUE(waitFor([&] { return shown.count() > 0; }));
        EXPECT_EQ(view->lastFrameDrawnWithSamples(), 0) << "the window made the frame's samples itself";
        EXPECT_TRUE(view->drawingPieces()) << "a frame of one sample passed for the whole picture";

        // Enlarged while the smaller framebuffer is being made.
        const QSize before = view->size();
        form->resize(form->width() + 120, form->height() + 80);
        ASSERT_TRUE(waitFor([&] { return view->width() > before.width() && view->height() > before.height(); }));
        shown.clear();
        ASSERT_TRUE(waitFor([&] { return shown.count() > 0; }));
        EXPECT_EQ(view->lastFrameDrawnWithSamples(), 0);
    }
    // No input: the frame made shows by itself.
    EXPECT_TRUE(waitFor([&] { return view->lastFrameDrawnWithSamples() == 4; }))
        << "no frame with the view's samples came once they were made";
    EXPECT_TRUE(waitFor([&] { return !view->drawingPieces(); }));
    const QImage image = frame(view);
    EXPECT_EQ(view->lastFrameDrawnWithSamples(), 4) << "a frame at rest";
    EXPECT_EQ(image.size(), view->size() * view->devicePixelRatioF());
}

} // namespace preview_sampled_frame_gl_test
