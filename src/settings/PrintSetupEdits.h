#pragma once
// The Print Setup panel's settings without the window: its own copy of the
// settings store, the rules that turn one edited value into the copy's
// fields, and the commit of the copy into the master.
#include "settings/Config.h"

class PrintSetupEdits
{
public:
    // What one commit did.
    struct CommitResult
    {
        bool deferred = false;   // a job was running: nothing written, edits kept
        bool reslice = false;    // the master took the copy's printers
        bool meshupdate = false; // the fill rate had changed
        bool saveFailed = false; // a settings file could not be written
    };

    explicit PrintSetupEdits(const Config &master);

    // The panel's copy; its current printer always has a first extruder.
    const Config &copy() const { return m_copy; }
    const PrinterInfo &printer() const;
    const ExtruderInfo &firstExtruder() const;

    // Takes the master's state again; pending edit flags stay as they are.
    void reload(const Config &master);
    void choosePrinter(int index);

    // One rule per editor of the panel; v is the editor's new value.
    void setLayerHeight(double v);
    void setFirstLayerHeight(double v);
    void setWallThickness(double v);
    void setFillRate(double v);
    void setWallSpeeds(double v);
    void setWallPower(double v);
    void setFillPower(double v);
    void setFirstLayerSpeed(double v);

    bool settingsChanged() const { return m_settingsChanged; }
    bool printerChanged() const { return m_printerChanged; }
    bool fillChanged() const { return m_fillChanged; }

    // Carries pending edits into the master and saves the files they touch.
    // While busy (a job reads the master) nothing is written and the edits
    // wait for the next commit; so do edits whose files could not be saved.
    CommitResult commit(Config &master, bool busy);

    // "Outer Wall Thickness" as the panel shows it.
    static double wallThicknessOf(const ExtruderInfo &extruder) { return extruder.wall_line_count * 0.05; }

private:
    PrinterInfo &currentPrinter();
    ExtruderInfo &currentExtruder();

    Config m_copy;
    bool m_settingsChanged = false;
    bool m_printerChanged = false;
    bool m_fillChanged = false;
};
