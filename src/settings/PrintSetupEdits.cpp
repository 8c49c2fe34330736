/*
 * Edits a private copy of the settings and later carries it into the master. The setters change
 * the copy's current printer or its first extruder and raise flags; commit reads the flags to
 * decide what to copy, which files to save and what to report. The setters index without checks,
 * relying on reload and choosePrinter to leave a valid selection with an extruder.
 */
#include "settings/PrintSetupEdits.h"
#include "settings/ExtruderDerivation.h"
#include "settings/PrinterChoice.h"

#include <cmath>

PrintSetupEdits::PrintSetupEdits(const Config &master) { reload(master); }

void PrintSetupEdits::reload(const Config &master)
{
    master.clone(m_copy);
    // Must follow the clone, which may bring in an empty printer list or a selection outside it.
    ensureCurrentPrinterUsable(m_copy);
}

const PrinterInfo &PrintSetupEdits::printer() const
{
    return m_copy.printers[static_cast<std::size_t>(m_copy.select_item)];
}

const ExtruderInfo &PrintSetupEdits::firstExtruder() const { return printer().extruders.front(); }

PrinterInfo &PrintSetupEdits::currentPrinter() { return m_copy.printers[static_cast<std::size_t>(m_copy.select_item)]; }

ExtruderInfo &PrintSetupEdits::currentExtruder() { return currentPrinter().extruders.front(); }

void PrintSetupEdits::choosePrinter(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_copy.printers.size())
        return;
    m_copy.select_item = index;
    ensureCurrentPrinterUsable(m_copy);
    m_printerChanged = true;
}

void PrintSetupEdits::setLayerHeight(double v)
{
    PrinterInfo &p = currentPrinter();
    ExtruderInfo &e = currentExtruder();
    const float height = static_cast<float>(v);
    p.layer_height = height;
    e.infill_sparse_thickness = height;
    e.support_infill_sparse_thickness = height;
    e.raft_surface_thickness = height;
    e.raft_interface_thickness = height;
    p.layer_height_0 = 0.01f;
    // Counts are truncated here: a thickness of 1.0 at height 0.3 gives 3 layers. A height that is
    // not positive leaves the old counts.
    layerCountFor(e.top_thickness, height, false, e.top_layers);
    layerCountFor(e.bottom_thickness, height, false, e.bottom_layers);
    m_settingsChanged = true;
}

void PrintSetupEdits::setFirstLayerHeight(double)
{
    currentPrinter().layer_height_0 = 0.01f;
    m_settingsChanged = true;
}

void PrintSetupEdits::setWallThickness(double v)
{
    ExtruderInfo &e = currentExtruder();
    // One line stands for 0.05, the inverse of wallThicknessOf. A v of 0.12 gives 2.4, so the
    // count becomes 2 while the thickness is 2.4 line widths, from the unrounded value. The range
    // check keeps the cast to int within bounds.
    const double lines = v / 0.05;
    if (std::isfinite(lines) && std::fabs(lines) < 1e6) {
        e.wall_line_count = static_cast<int>(std::lround(lines));
        e.wall_thickness = static_cast<float>(e.wall_line_width * lines);
    }
    m_settingsChanged = true;
}

void PrintSetupEdits::setFillRate(double v)
{
    const PrinterInfo &p = currentPrinter();
    ExtruderInfo &e = currentExtruder();
    e.infill_sparse_density = static_cast<float>(v);
    if (v >= 100.0) {
        e.top_layers = 0;
        e.bottom_layers = 999999;
    } else {
        // Rounded, unlike in setLayerHeight: 0.8 at height 0.3 gives 3 layers, not 2. With a
        // positive layer height this also replaces the 0 and 999999 set for a full fill.
        layerCountFor(e.top_thickness, p.layer_height, true, e.top_layers);
        layerCountFor(e.bottom_thickness, p.layer_height, true, e.bottom_layers);
    }
    // Every fill-rate change reaches the master with the next commit.
    m_settingsChanged = true;
    m_fillChanged = true;
}

void PrintSetupEdits::setWallSpeeds(double)
{
    PrinterInfo &p = currentPrinter();
    ExtruderInfo &e = currentExtruder();
    p.speed_infill = 600.0f;
    e.speed_print = 350.0f;
    e.speed_wall = 350.0f;
    e.speed_wall_0 = 350.0f;
    e.speed_wall_x = 350.0f;
    e.speed_travel = 600.0f;
    m_settingsChanged = true;
}

void PrintSetupEdits::setWallPower(double v)
{
    currentExtruder().laser_power = static_cast<float>(v);
    m_settingsChanged = true;
}

void PrintSetupEdits::setFillPower(double v)
{
    ExtruderInfo &e = currentExtruder();
    e.speed_travel = 600.0f;
    e.fill_power = static_cast<float>(v);
    m_settingsChanged = true;
}

void PrintSetupEdits::setFirstLayerSpeed(double v)
{
    currentExtruder().speed_layer_0 = static_cast<float>(v);
    m_settingsChanged = true;
}

PrintSetupEdits::CommitResult PrintSetupEdits::commit(Config &master, bool busy)
{
    CommitResult result;
    if (!m_settingsChanged && !m_printerChanged && !m_fillChanged)
        return result;
    if (busy) {
        result.deferred = true;
        return result;
    }
    bool saved = true;
    if (m_settingsChanged || m_printerChanged) {
        master.select_item = m_copy.select_item;
        master.printers = m_copy.printers;
    }
    if (m_printerChanged)
        master.materials = m_copy.materials;
    if (m_settingsChanged) {
        PrinterInfo &printer = master.printers[static_cast<std::size_t>(master.select_item)];
        // Derivation runs on the master's printer, so the derived values do not appear in the copy
        // until the next reload.
        for (ExtruderInfo &extruder : printer.extruders)
            deriveExtruderSettings(printer, extruder, true);
        saved = master.saveSlicerfile(master.select_item) && saved;
    }
    // The save call stands before && so that it runs even when the slice file failed.
    if (m_printerChanged)
        saved = master.saveSysfile() && saved;
    if (m_settingsChanged || m_printerChanged) {
        result.reslice = true;
        // An edit whose file could not be written stays pending, so the next
        // commit writes it again.
        if (saved) {
            m_settingsChanged = false;
            m_printerChanged = false;
        }
    }
    // Cleared even after a failed save, so the mesh update is reported once while the other flags
    // wait for a retry.
    if (m_fillChanged) {
        m_fillChanged = false;
        result.meshupdate = true;
    }
    result.saveFailed = !saved;
    return result;
}
