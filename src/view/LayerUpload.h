#pragma once
// The print's render arrays going into the view's GL buffers. The loader
// builds the arrays on its own thread; once they are ready the view uploads
// them a slice of about 50 ms per paint, so that it keeps painting its
// progress box meanwhile, and shows the layers once the last slice is in.
class GcodeParser;

class LayerUpload
{
public:
    enum class Step
    {
        Waiting, // nothing to upload: the arrays are not ready, or all are up
        Going,   // a slice went up, more follow
        Done,    // the last slice went up: the layers may be drawn
        Refused, // the driver had no memory for a buffer
    };

    // A new showing: nothing uploaded, the arrays not ready.
    void begin()
    {
        loadingFlag = true;
        ready = false;
    }
    // The loader's arrays may be uploaded (or, with false, not yet).
    void setDataReady(bool arraysReady) { ready = arraysReady; }
    bool dataReady() const { return ready; }
    // Until the last slice went up.
    bool loading() const { return loadingFlag; }
    // Whether the next paint uploads a slice.
    bool uploading() const { return loadingFlag && ready; }

    // One slice, with the view's context current.
    Step step(GcodeParser &parser);

private:
    bool loadingFlag = true;
    bool ready = false;
};
