// The Print Setup panel's value rules and its commit into the master.
#include "SavedKeys.h"
#include "SettingsTestFolder.h"
#include "settings/PrintSetupEdits.h"

#include <QFileInfo>
#include <functional>

namespace print_setup_edits_test {

namespace {
// A master with printers "A" (current) and "B", both with one extruder.
Config twoPrinters(const SettingsTestFolder &folder)
{
    // Attached to the test folder so that commits save there. The printers are built in memory and
    // nothing is written, so a file found later comes from a commit.
    Config master;
    folder.attach(master);
    for (const char *name : {"A", "B"}) {
        PrinterInfo printer;
        // The name also decides the file: the settings of printer "A" are saved as A.xml.
        printer.name = name;
        printer.extruders.push_back(ExtruderInfo());
        master.printers.push_back(printer);
    }
    master.materials.push_back(MaterialInfo());
    return master;
}

QString programFile(const SettingsTestFolder &folder, const QString &name) { return folder.program + "/" + name; }
} // namespace

// Runs each setter on a fresh master and checks the panel's own copy, which is where edits live
// until a commit.
TEST(PrintSetupEdits, ValueRules)
{
    // The last field sets the fill rate apart from the other values, as that change alone has to
    // raise fillChanged. The commit tests below get a mesh update from it as well as a reslice.
    struct Case
    {
        const char *what;
        std::function<void(PrintSetupEdits &)> edit;
        std::function<void(const PrinterInfo &, const ExtruderInfo &)> check;
        bool fillChanged;
    };
    const std::vector<Case> cases = {
        {"layer height 0.1: first layer 0.01, counts truncated", [](PrintSetupEdits &e) { e.setLayerHeight(0.1); },
         [](const PrinterInfo &p, const ExtruderInfo &x) {
             EXPECT_FLOAT_EQ(p.layer_height, 0.1f);
             EXPECT_FLOAT_EQ(p.layer_height_0, 0.01f);
             EXPECT_FLOAT_EQ(x.infill_sparse_thickness, 0.1f);
             EXPECT_FLOAT_EQ(x.support_infill_sparse_thickness, 0.1f);
             EXPECT_FLOAT_EQ(x.raft_surface_thickness, 0.1f);
             // The panel uses the layer height itself here, whereas the derivation uses 1.5
             // layers, so the two give different values for the same setting.
             EXPECT_FLOAT_EQ(x.raft_interface_thickness, 0.1f);
             EXPECT_EQ(x.top_layers, 8);    // 0.8 / 0.1
             EXPECT_EQ(x.bottom_layers, 2); // 0.25 / 0.1 truncated
         },
         false},
        {"first layer height: always 0.01", [](PrintSetupEdits &e) { e.setFirstLayerHeight(0.07); },
         [](const PrinterInfo &p, const ExtruderInfo &) { EXPECT_FLOAT_EQ(p.layer_height_0, 0.01f); }, false},
        {"wall thickness 0.30: six lines", [](PrintSetupEdits &e) { e.setWallThickness(0.30); },
         [](const PrinterInfo &, const ExtruderInfo &x) {
             // The panel counts lines of 0.05, so 0.30 gives 6. The stored thickness is then 0.6,
             // and wallThicknessOf has to give back the 0.30 that was entered.
             EXPECT_EQ(x.wall_line_count, 6);
             EXPECT_NEAR(x.wall_thickness, 0.6, 1e-5); // line width 0.1 x 6
             EXPECT_NEAR(PrintSetupEdits::wallThicknessOf(x), 0.30, 1e-9);
         },
         false},
        {"fill 90 to 100: solid", [](PrintSetupEdits &e) { e.setFillRate(100); },
         [](const PrinterInfo &, const ExtruderInfo &x) {
             // A full fill uses the same pair for solid parts as the derivation, 0 top and 999999
             // bottom layers, whatever the thicknesses are.
             EXPECT_FLOAT_EQ(x.infill_sparse_density, 100.0f);
             EXPECT_EQ(x.top_layers, 0);
             EXPECT_EQ(x.bottom_layers, 999999);
         },
         true},
        {"fill 30: counts rounded", [](PrintSetupEdits &e) { e.setFillRate(30); },
         [](const PrinterInfo &, const ExtruderInfo &x) {
             EXPECT_FLOAT_EQ(x.infill_sparse_density, 30.0f);
             // Rounded here but truncated after a change of layer height. With rounding, a
             // quotient that floating point leaves just under 5 still counts as 5.
             EXPECT_EQ(x.top_layers, 16);   // 0.8 / 0.05
             EXPECT_EQ(x.bottom_layers, 5); // 0.25 / 0.05
         },
         true},
        {"outer wall power 80: speeds reset",
         [](PrintSetupEdits &e) {
             // The speeds are changed first, so that the 350 found afterwards shows that the power
             // setter wrote it.
             e.setWallSpeeds(80);
             e.setWallPower(80);
         },
         [](const PrinterInfo &p, const ExtruderInfo &x) {
             EXPECT_FLOAT_EQ(x.laser_power, 80.0f);
             for (float speed : {x.speed_print, x.speed_wall, x.speed_wall_0, x.speed_wall_x})
                 EXPECT_FLOAT_EQ(speed, 350.0f);
             EXPECT_FLOAT_EQ(x.speed_travel, 600.0f);
             EXPECT_FLOAT_EQ(p.speed_infill, 600.0f);
         },
         false},
        {"fill power 40: travel 600", [](PrintSetupEdits &e) { e.setFillPower(40); },
         [](const PrinterInfo &, const ExtruderInfo &x) {
             EXPECT_FLOAT_EQ(x.fill_power, 40.0f);
             EXPECT_FLOAT_EQ(x.speed_travel, 600.0f);
         },
         false},
        {"initial layer speed 45", [](PrintSetupEdits &e) { e.setFirstLayerSpeed(45); },
         [](const PrinterInfo &, const ExtruderInfo &x) { EXPECT_FLOAT_EQ(x.speed_layer_0, 45.0f); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SettingsTestFolder folder;
        Config master = twoPrinters(folder);
        ExtruderInfo &x = master.printers[0].extruders[0];
        // Neither 30 nor 100, so both fill cases are real changes, and the check at the end of the
        // loop can tell the master from the edited copy.
        x.infill_sparse_density = 90;
        x.top_thickness = 0.8f;
        x.bottom_thickness = 0.25f;
        // An odd starting value, so that a travel speed of 600 must come from the setter.
        x.speed_travel = 123;
        PrintSetupEdits edits(master);
        c.edit(edits);
        c.check(edits.printer(), edits.firstExtruder());
        EXPECT_TRUE(edits.settingsChanged());
        EXPECT_FALSE(edits.printerChanged());
        EXPECT_EQ(edits.fillChanged(), c.fillChanged);
        // The master is untouched until a commit.
        EXPECT_FLOAT_EQ(master.printers[0].extruders[0].infill_sparse_density, 90.0f);
    }
}

// Dividing a thickness by a layer height of 0 has no usable result, so the old counts 7 and 9
// stay.
TEST(PrintSetupEdits, ZeroLayerHeightFromAFileLeavesCountsAsTheyAre)
{
    SettingsTestFolder folder;
    Config master = twoPrinters(folder);
    master.printers[0].layer_height = 0.0f;
    master.printers[0].extruders[0].top_layers = 7;
    master.printers[0].extruders[0].bottom_layers = 9;
    PrintSetupEdits edits(master);
    edits.setFillRate(30);
    EXPECT_EQ(edits.firstExtruder().top_layers, 7);
    EXPECT_EQ(edits.firstExtruder().bottom_layers, 9);
    // The same rule holds when the zero comes through the setter instead of the file.
    edits.setLayerHeight(0.0);
    EXPECT_EQ(edits.firstExtruder().top_layers, 7);
    EXPECT_EQ(edits.firstExtruder().bottom_layers, 9);
}

TEST(PrintSetupEdits, CommitWithoutEditSavesNothing)
{
    SettingsTestFolder folder;
    Config master = twoPrinters(folder);
    PrintSetupEdits edits(master);
    const PrintSetupEdits::CommitResult result = edits.commit(master, false);
    EXPECT_FALSE(result.reslice);
    EXPECT_FALSE(result.meshupdate);
    EXPECT_FALSE(result.saveFailed);
    EXPECT_FALSE(QFileInfo::exists(programFile(folder, "SysConfig.xml")));
    EXPECT_FALSE(QFileInfo::exists(programFile(folder, "A.xml")));
}

// The choice of printer is stored in SysConfig.xml and the values in one file per printer, so a
// bare change of printer needs a new slice but leaves the printers' files and the mesh alone.
TEST(PrintSetupEdits, PrinterChangeSavesOnlyTheGeneralFile)
{
    SettingsTestFolder folder;
    Config master = twoPrinters(folder);
    PrintSetupEdits edits(master);
    edits.choosePrinter(1);
    // Choosing changes the panel's copy; the master follows at the commit.
    EXPECT_EQ(master.select_item, 0);
    const PrintSetupEdits::CommitResult result = edits.commit(master, false);
    EXPECT_TRUE(result.reslice);
    EXPECT_FALSE(result.meshupdate);
    EXPECT_EQ(master.select_item, 1);
    EXPECT_EQ(savedKey(programFile(folder, "SysConfig.xml"), "select_item"), "1");
    EXPECT_FALSE(QFileInfo::exists(programFile(folder, "A.xml")));
    EXPECT_FALSE(QFileInfo::exists(programFile(folder, "B.xml")));
    // Cleared: a second leave does nothing.
    EXPECT_FALSE(edits.commit(master, false).reslice);
}

TEST(PrintSetupEdits, ValueChangeCommitsDerivedValuesAndTheSliceFile)
{
    SettingsTestFolder folder;
    Config master = twoPrinters(folder);
    // Starting at 20, the change to 30 crosses the limit of 25 at which the derivation turns a
    // grid into lines.
    master.printers[0].extruders[0].infill_sparse_density = 20;
    master.printers[0].extruders[0].machine_nozzle_size = 0.4f;
    PrintSetupEdits edits(master);
    edits.setLayerHeight(0.1);
    edits.setFillRate(30);
    // The copy keeps its own line width; the commit derives the master's.
    EXPECT_FLOAT_EQ(edits.firstExtruder().line_width, 0.05f);
    const PrintSetupEdits::CommitResult result = edits.commit(master, false);
    EXPECT_TRUE(result.reslice);
    EXPECT_TRUE(result.meshupdate);
    EXPECT_FALSE(result.saveFailed);
    // Taken after the commit, because a commit that replaces the printer or its extruders would
    // leave an earlier reference dangling.
    const ExtruderInfo &x = master.printers[0].extruders[0];
    EXPECT_FLOAT_EQ(x.infill_sparse_density, 30.0f);
    EXPECT_FLOAT_EQ(x.line_width, 0.4f);
    EXPECT_EQ(x.infill_pattern, INFILL_LINES); // derived: density above 25
    // 0.8 / 0.1: the later fill change has to count with the new layer height and not with the old
    // one, which would give 16.
    EXPECT_EQ(x.top_layers, 8);
    const QString file = programFile(folder, "A.xml");
    EXPECT_EQ(savedKey(file, "infill_sparse_density"), "30.00");
    EXPECT_EQ(savedKey(file, "layer_height"), "0.10");
    EXPECT_EQ(savedKey(file, "layer_height_0"), "0.01");
    EXPECT_EQ(savedKey(file, "infill_pattern"), "lines");
    // The chosen printer did not change, so the general file is not written.
    EXPECT_FALSE(QFileInfo::exists(programFile(folder, "SysConfig.xml")));
}

TEST(PrintSetupEdits, FillRateTwentyToThirtyIsCommitted)
{
    SettingsTestFolder folder;
    Config master = twoPrinters(folder);
    master.printers[0].extruders[0].infill_sparse_density = 20;
    PrintSetupEdits edits(master);
    // The fill rate is the single edit here, so both the reslice and the mesh update must come
    // from it.
    edits.setFillRate(30);
    const PrintSetupEdits::CommitResult result = edits.commit(master, false);
    EXPECT_TRUE(result.reslice);
    EXPECT_TRUE(result.meshupdate);
    EXPECT_FLOAT_EQ(master.printers[0].extruders[0].infill_sparse_density, 30.0f);
    EXPECT_EQ(savedKey(programFile(folder, "A.xml"), "infill_sparse_density"), "30.00");
}

// A busy commit must leave the master and the files alone and keep all three flags, because the
// flags are what makes the next commit do the work.
TEST(PrintSetupEdits, WhileBusyNothingIsWrittenThenAllAtTheNextLeave)
{
    SettingsTestFolder folder;
    Config master = twoPrinters(folder);
    PrintSetupEdits edits(master);
    // The printer is chosen first, so the fill rate that follows belongs to B.
    edits.choosePrinter(1);
    edits.setFillRate(30);
    PrintSetupEdits::CommitResult result = edits.commit(master, true);
    EXPECT_TRUE(result.deferred);
    EXPECT_FALSE(result.reslice);
    EXPECT_FALSE(result.meshupdate);
    EXPECT_EQ(master.select_item, 0);
    EXPECT_FLOAT_EQ(master.printers[1].extruders[0].infill_sparse_density, 100.0f);
    EXPECT_FALSE(QFileInfo::exists(programFile(folder, "SysConfig.xml")));
    EXPECT_TRUE(edits.settingsChanged() && edits.printerChanged() && edits.fillChanged());

    // One commit now writes both files: the choice goes to SysConfig.xml and the fill rate to
    // B.xml.
    result = edits.commit(master, false);
    EXPECT_FALSE(result.deferred);
    EXPECT_TRUE(result.reslice);
    EXPECT_TRUE(result.meshupdate);
    EXPECT_EQ(master.select_item, 1);
    EXPECT_FLOAT_EQ(master.printers[1].extruders[0].infill_sparse_density, 30.0f);
    EXPECT_EQ(savedKey(programFile(folder, "SysConfig.xml"), "select_item"), "1");
    EXPECT_EQ(savedKey(programFile(folder, "B.xml"), "infill_sparse_density"), "30.00");
}

// A reload takes a fresh copy of the master, so the unsaved speed of 45 falls back to 30. The flag
// stays up, so that a save still owed is not forgotten.
TEST(PrintSetupEdits, ReloadKeepsPendingFlags)
{
    SettingsTestFolder folder;
    Config master = twoPrinters(folder);
    PrintSetupEdits edits(master);
    edits.setFirstLayerSpeed(45);
    master.printers[0].name = "renamed";
    edits.reload(master);
    EXPECT_EQ(edits.printer().name, "renamed");
    EXPECT_FLOAT_EQ(edits.firstExtruder().speed_layer_0, 30.0f);
    EXPECT_TRUE(edits.settingsChanged());
}

TEST(PrintSetupEdits, PrinterWithoutExtrudersGetsOneWhenChosen)
{
    SettingsTestFolder folder;
    Config master = twoPrinters(folder);
    // With A's extruder renamed, the Extruder_0 found in SysConfig.xml at the end can only be the
    // one added to B.
    master.printers[0].extruders[0].name = "first";
    master.printers[1].extruders.clear();
    master.printers[1].machine_extruder_count = 0;
    PrintSetupEdits edits(master);
    // The panel edits the first extruder, so there has to be one. Choosing the printer adds it
    // with a default name and derived values, and raises the extruder count to match.
    edits.choosePrinter(1);
    ASSERT_EQ(edits.printer().extruders.size(), 1u);
    EXPECT_EQ(edits.firstExtruder().name, "Extruder_0");
    EXPECT_EQ(edits.printer().machine_extruder_count, 1);
    EXPECT_FLOAT_EQ(edits.firstExtruder().line_width, edits.firstExtruder().machine_nozzle_size); // derived
    edits.commit(master, false);
    ASSERT_EQ(master.printers[1].extruders.size(), 1u);
    EXPECT_TRUE(SettingsTestFolder::read(folder.program + "/SysConfig.xml").contains("Extruder_0"));
}

// A failed save is reported and its edit stays pending: once the folder is
// repaired the next commit writes it, and the one after that nothing.
TEST(PrintSetupEdits, FailedSaveIsReportedAndTriedAgain)
{
    // Describes one edit together with the file it is saved to, so that the value and the printer
    // choice, which have separate flags and files, go through the same steps.
    struct Case
    {
        const char *what;
        const char *file; // the file the edit saves
        std::function<void(PrintSetupEdits &)> edit;
        const char *key, *value; // what the saved file then holds
    };
    const std::vector<Case> cases = {
        {"a value", "A.xml", [](PrintSetupEdits &e) { e.setWallPower(50); }, "laser_power", "50.00"},
        {"the printer choice", "SysConfig.xml", [](PrintSetupEdits &e) { e.choosePrinter(1); }, "select_item", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SettingsTestFolder folder;
        Config master = twoPrinters(folder);
        // A folder where the file should be: the save cannot replace it.
        for (const QString &place : {folder.program, folder.user})
            ASSERT_TRUE(QDir().mkpath(place + "/" + c.file));
        PrintSetupEdits edits(master);
        c.edit(edits);
        PrintSetupEdits::CommitResult result = edits.commit(master, false);
        EXPECT_TRUE(result.saveFailed);
        // The failed write does not hold back the reslice.
        EXPECT_TRUE(result.reslice);
        // The case decides which flag is up; it must stay raised, or the next commit would find
        // nothing to save.
        EXPECT_TRUE(edits.settingsChanged() || edits.printerChanged());
        // Still blocked: failed again, told again.
        EXPECT_TRUE(edits.commit(master, false).saveFailed);

        // Both places were blocked, so both are cleared before the retry; the value is then read
        // from the program folder.
        for (const QString &place : {folder.program, folder.user})
            ASSERT_TRUE(QDir(place + "/" + c.file).removeRecursively());
        result = edits.commit(master, false);
        EXPECT_FALSE(result.saveFailed);
        EXPECT_EQ(savedKey(programFile(folder, c.file), c.key), c.value);
        // The flag falls once the file is written, which is why the commit after this one has
        // nothing to do.
        EXPECT_FALSE(edits.settingsChanged() || edits.printerChanged());
        result = edits.commit(master, false);
        EXPECT_FALSE(result.reslice);
        EXPECT_FALSE(result.saveFailed);
    }
}

} // namespace print_setup_edits_test
