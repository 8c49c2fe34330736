// The printer dialog's operations: names, printers, extruders, OK.
#include "SavedKeys.h"
#include "SettingsTestFolder.h"
#include "settings/PrinterListEdits.h"

#include <QFileInfo>

namespace printer_list_edits_test {

using namespace PrinterListEdits;

namespace {
// Master and dialog copy with printers "A" (current) and "B".
struct Stores
{
    // The master is filled first and cloned last, so both stores start with equal lists.
    // select_item is never set, so it stays 0 and "A" is current in both. Nothing is saved here: a
    // settings file that a test finds was written by a later call.
    explicit Stores(const SettingsTestFolder &folder)
    {
        // Saves through the master then land in the test's own folders.
        folder.attach(master);
        for (const char *name : {"A", "B"}) {
            PrinterInfo printer;
            printer.name = name;
            // A fresh PrinterInfo has no extruders, and some operations add one to such a printer.
            // Giving one here keeps that rule out of the tests that are not about it.
            printer.extruders.push_back(ExtruderInfo());
            master.printers.push_back(printer);
        }
        master.materials.push_back(MaterialInfo());
        master.clone(copy);
    }
    Config master;
    Config copy;
};

// Names come in list order, so comparing the result also checks positions, not just membership.
std::vector<std::string> namesOf(const Config &config)
{
    std::vector<std::string> names;
    for (const PrinterInfo &p : config.printers)
        names.push_back(p.name);
    return names;
}
} // namespace

TEST(PrinterListEdits, NameRule)
{
    struct Case
    {
        std::string entered;
        std::vector<std::string> names;
        std::string expected;
    };
    // "A" against {"A#", "A"} is taken, so is "A#", and "A##" is free: one "#" is added at a time
    // until the name is unused, whatever the order of the list. An empty name comes back as it is.
    const std::vector<Case> cases = {
        {"A", {"B"}, "A"}, {"A", {"A"}, "A#"}, {"A", {"A#", "A"}, "A##"}, {"A", {"A", "A#", "A##"}, "A###"},
        {"", {"B"}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(uniqueName(c.entered, c.names), c.expected) << c.entered;
}

TEST(PrinterListEdits, RefusedPrinterNames)
{
    // A printer's name becomes its file name, name + ".xml". Separators, control characters and
    // the dot folders are therefore refused, and "SysConfig" would land on SysConfig.xml. The rule
    // looks at the whole name, so "..a" and "SysConfig2" pass.
    for (const char *name : {"", "a/b", "a\\b", "tab\there", "new\nline", ".", "..", "SysConfig"})
        EXPECT_FALSE(acceptablePrinterName(name)) << name;
    for (const char *name : {"my printer", "..a", "SysConfig2", "打印机"})
        EXPECT_TRUE(acceptablePrinterName(name)) << name;

    SettingsTestFolder folder;
    Stores s(folder);
    // As Stores saves nothing, the absent SysConfig.xml below shows that a refusal saves nothing
    // either, and the two lists show that neither store was touched.
    EXPECT_EQ(addPrinter(s.copy, s.master, "../evil"), Outcome::Refused);
    EXPECT_EQ(renamePrinter(s.copy, s.master, "SysConfig"), Outcome::Refused);
    EXPECT_EQ(namesOf(s.master), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(namesOf(s.copy), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(QFileInfo::exists(folder.program + "/SysConfig.xml"));
}

// A name whose settings file name the file system would not take is refused
// before anything changes; the longest one it takes is saved.
TEST(PrinterListEdits, NamesTooLongForTheFileSystem)
{
    SettingsTestFolder folder;
    Stores s(folder);
    const int longest = folder.folders().longestFileName() - 4; // without ".xml"
    ASSERT_GT(longest, 100);
    // This bound guarantees that the 300-byte name below is too long. With a file name limit of
    // 255 bytes, longest is 251.
    ASSERT_LT(longest, 300);
    const std::string fits(static_cast<std::size_t>(longest), 'a');
    std::string wide;
    // The loop stops at the first multiple of three above the limit: for 251 that is 252 bytes,
    // but just 84 letters. A check that counted letters would let this name through.
    while (static_cast<int>(wide.size()) <= longest)
        wide += "打"; // three bytes in UTF-8, fewer letters than bytes
    for (const std::string &name : {std::string(300, 'p'), fits + "b", wide}) {
        EXPECT_EQ(addPrinter(s.copy, s.master, name), Outcome::TooLong) << name.size();
        EXPECT_EQ(renamePrinter(s.copy, s.master, name), Outcome::TooLong) << name.size();
    }
    EXPECT_EQ(namesOf(s.master), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(namesOf(s.copy), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(QFileInfo::exists(folder.program + "/SysConfig.xml"));

    EXPECT_EQ(addPrinter(s.copy, s.master, fits), Outcome::Done);
    EXPECT_TRUE(QFileInfo::exists(folder.program + "/" + QString::fromStdString(fits) + ".xml"));
    // The same name again would become fits + "#": one byte too many.
    EXPECT_EQ(addPrinter(s.copy, s.master, fits), Outcome::TooLong);
    // "A", "B" and the first fits: the second attempt left no entry behind.
    EXPECT_EQ(s.master.printers.size(), 3u);
}

TEST(PrinterListEdits, AddPrinterWritesMasterAndFiles)
{
    SettingsTestFolder folder;
    Stores s(folder);
    // An empty name counts as nothing entered. It gives Unchanged, not Refused, although
    // acceptablePrinterName("") is false, so emptiness has to be decided first.
    EXPECT_EQ(addPrinter(s.copy, s.master, ""), Outcome::Unchanged);
    EXPECT_EQ(s.master.printers.size(), 2u);
    EXPECT_EQ(addPrinter(s.copy, s.master, "A"), Outcome::Done);
    EXPECT_EQ(namesOf(s.master), (std::vector<std::string>{"A", "B", "A#"}));
    // The new printer is appended at index 2 and becomes current in both stores, not just in the
    // dialog's copy.
    EXPECT_EQ(s.master.select_item, 2);
    EXPECT_EQ(s.copy.select_item, 2);
    const PrinterInfo &p = s.master.printers[2];
    ASSERT_EQ(p.extruders.size(), 1u);
    EXPECT_EQ(p.extruders[0].name, "Extruder_0");
    // A printer added by name starts with the record's defaults, the same values that the
    // FreshRecords test pins for PrinterInfo.
    EXPECT_FLOAT_EQ(p.machine_width, 120);
    EXPECT_FLOAT_EQ(p.machine_height, 150);
    EXPECT_FLOAT_EQ(p.gantry_height, 999999);
    EXPECT_EQ(p.retraction_combing, COMBING_ALL);
    EXPECT_EQ(p.z_seam_type, Z_SEAM_SHORTEST);
    EXPECT_EQ(p.support_type, SUPPORT_EVERYWHERE);
    EXPECT_EQ(p.adhesion_type, ADHESION_BRIM);
    EXPECT_EQ(p.print_sequence, PRINT_ALL_AT_ONCE);
    EXPECT_TRUE(p.carve_multiple_volumes);
    // Numbers are saved with two decimals, so 120 is found as the text "120.00".
    EXPECT_EQ(savedKey(folder.program + "/A#.xml", "machine_width"), "120.00");
    EXPECT_EQ(savedKey(folder.program + "/SysConfig.xml", "select_item"), "2");
    // "A" was in memory only until now: adding a printer also writes the file of an existing one.
    EXPECT_TRUE(QFileInfo::exists(folder.program + "/A.xml"));
}

TEST(PrinterListEdits, RenameWritesTheNewFileThenRemovesTheOld)
{
    SettingsTestFolder folder;
    Stores s(folder);
    // 222 differs from the default 120, so finding it in C.xml proves that the record's values
    // went along with the new name.
    s.master.printers[0].machine_width = 222;
    ASSERT_TRUE(s.master.saveAllfile());
    s.master.clone(s.copy);
    // The printer's own name must not count as a duplicate of itself, which would turn it into
    // "A#".
    EXPECT_EQ(renamePrinter(s.copy, s.master, "A"), Outcome::Unchanged);
    EXPECT_EQ(renamePrinter(s.copy, s.master, ""), Outcome::Unchanged);
    EXPECT_EQ(renamePrinter(s.copy, s.master, "C"), Outcome::Done);
    EXPECT_EQ(namesOf(s.master), (std::vector<std::string>{"C", "B"}));
    EXPECT_FALSE(QFileInfo::exists(folder.program + "/A.xml"));
    EXPECT_EQ(savedKey(folder.program + "/C.xml", "machine_width"), "222.00");
    // SysConfig.xml lists the printers by name and the name leads to the printer's file, so the
    // list has to change together with the file.
    EXPECT_TRUE(SettingsTestFolder::read(folder.program + "/SysConfig.xml").contains("<name>C</name>"));
}

TEST(PrinterListEdits, RenameKeepsTheOldFileWhenTheNewCannotBeWritten)
{
    SettingsTestFolder folder;
    Stores s(folder);
    ASSERT_TRUE(s.master.saveAllfile());
    // Folders in place of the new file: no save can replace them.
    ASSERT_TRUE(QDir().mkpath(folder.program + "/C.xml"));
    // Both places are blocked because a save that fails in the program folder falls back to the
    // user folder. With one left open the rename could succeed.
    ASSERT_TRUE(QDir().mkpath(folder.user + "/C.xml"));
    EXPECT_EQ(renamePrinter(s.copy, s.master, "C"), Outcome::SaveFailed);
    // After a failed save both stores must hold the old name again; otherwise memory would say "C"
    // while the files still say "A".
    EXPECT_EQ(namesOf(s.master), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(namesOf(s.copy), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(QFileInfo(folder.program + "/A.xml").isFile());
    EXPECT_TRUE(SettingsTestFolder::read(folder.program + "/SysConfig.xml").contains("<name>A</name>"));
}

TEST(PrinterListEdits, DeletePrinter)
{
    SettingsTestFolder folder;
    Stores s(folder);
    ASSERT_TRUE(s.master.saveAllfile());
    // Set in the copy alone. The master still has 0 selected, yet "B" goes, so the copy's
    // selection decides which printer is deleted.
    s.copy.select_item = 1;
    EXPECT_EQ(deletePrinter(s.copy, s.master), Outcome::Done);
    EXPECT_EQ(namesOf(s.master), (std::vector<std::string>{"A"}));
    // Index 1 no longer exists after the deletion, so the selection must move to 0 in both stores.
    EXPECT_EQ(s.master.select_item, 0);
    EXPECT_EQ(s.copy.select_item, 0);
    EXPECT_FALSE(QFileInfo::exists(folder.program + "/B.xml"));
    EXPECT_TRUE(QFileInfo::exists(folder.program + "/A.xml"));
    // Never the last printer.
    EXPECT_EQ(deletePrinter(s.copy, s.master), Outcome::Unchanged);
    EXPECT_EQ(s.master.printers.size(), 1u);
}

TEST(PrinterListEdits, ExtruderAddDeleteRename)
{
    SettingsTestFolder folder;
    Stores s(folder);
    EXPECT_EQ(addExtruder(s.copy, ""), Outcome::Unchanged);
    EXPECT_EQ(addExtruder(s.copy, "Extruder_0"), Outcome::Done);
    EXPECT_EQ(addExtruder(s.copy, "second"), Outcome::Done);
    // Refers to the printer, not to an extruder, so it survives growth of the extruders vector. It
    // is used until after the rename and relies on s.copy.printers keeping its storage.
    PrinterInfo &p = s.copy.printers[0];
    ASSERT_EQ(p.extruders.size(), 3u);
    EXPECT_EQ(p.extruders[1].name, "Extruder_0#");
    // The count is kept equal to extruders.size(): 1 + 2 added = 3 here, and 2 after the deletion.
    EXPECT_EQ(p.machine_extruder_count, 3);
    EXPECT_EQ(s.master.printers[0].extruders.size(), 1u); // copy only

    // Later extruders move down by one: "second" goes from index 2 to 1.
    EXPECT_EQ(deleteExtruder(s.copy, 1), Outcome::Done);
    ASSERT_EQ(p.extruders.size(), 2u);
    EXPECT_EQ(p.extruders[1].name, "second");
    EXPECT_EQ(p.machine_extruder_count, 2);

    // So far this edit is in the copy alone. The rename has to carry it into the files, or the
    // reread below would not give 42.
    p.extruders[1].laser_power = 42;
    EXPECT_EQ(renameExtruder(s.copy, s.master, 1, "second"), Outcome::Unchanged);
    EXPECT_EQ(renameExtruder(s.copy, s.master, 1, "Extruder_0"), Outcome::Done);
    EXPECT_EQ(p.extruders[1].name, "Extruder_0#");
    // Unlike adding an extruder, renaming one updates the master: it goes from one extruder to the
    // two in the copy.
    ASSERT_EQ(s.master.printers[0].extruders.size(), 2u);

    // After a restart the renamed extruder's train is found under its new name.
    Config reread;
    // A new store on the same folder, so what it holds comes from the saved files and not from
    // memory.
    folder.attach(reread);
    reread.loadFile();
    ASSERT_EQ(reread.printers[0].extruders.size(), 2u);
    EXPECT_EQ(reread.printers[0].extruders[1].name, "Extruder_0#");
    EXPECT_FLOAT_EQ(reread.printers[0].extruders[1].laser_power, 42.0f);

    EXPECT_EQ(deleteExtruder(s.copy, 0), Outcome::Done);
    EXPECT_EQ(deleteExtruder(s.copy, 0), Outcome::Unchanged); // never the last
}

TEST(PrinterListEdits, OkStoresThePageAndSavesAll)
{
    SettingsTestFolder folder;
    Stores s(folder);
    s.copy.printers[0].machine_width = 200;
    s.copy.printers[0].machine_extruder_count = 2;
    s.copy.printers[0].extruders.push_back(ExtruderInfo());
    s.copy.printers[0].extruders[1].name = "second";
    s.copy.printers[0].extruder_multi_to_one = true;
    s.copy.printers[0].print_sequence = PRINT_ONE_AT_A_TIME;
    s.copy.printers[0].extruders[0].machine_nozzle_size = 0.4f;
    PrinterPage page = pageOf(s.copy.printers[0]);
    // The page's width is not the stored one: 200 shows as 140. Nothing edits it here, so after OK
    // the master must hold 200 again.
    EXPECT_DOUBLE_EQ(page.width, 140.0);
    EXPECT_TRUE(page.multiToOne);
    page.multiToOne = false;
    page.startGcode = "G28";
    EXPECT_EQ(commit(s.copy, s.master, page), Outcome::Done);
    const PrinterInfo &p = s.master.printers[0];
    EXPECT_FLOAT_EQ(p.machine_width, 200);
    EXPECT_FALSE(p.extruder_multi_to_one);
    // The copy had one at a time. With two extruders and multiToOne off, OK changes it to all at
    // once; with a single extruder, as in the next test, it is kept.
    EXPECT_EQ(p.print_sequence, PRINT_ALL_AT_ONCE);
    EXPECT_EQ(p.machine_start_gcode, "G28");
    // A nozzle size of 0.4 gives a line width of 0.4 in place of the default 0.05.
    EXPECT_FLOAT_EQ(p.extruders[0].line_width, 0.4f); // derived
    EXPECT_EQ(savedKey(folder.program + "/A.xml", "machine_width"), "200.00");
    EXPECT_EQ(savedKey(folder.program + "/A.xml", "machine_nozzle_size"), "0.40");
    // The page belongs to "A", but OK writes the file of the other printer too.
    EXPECT_TRUE(QFileInfo::exists(folder.program + "/B.xml"));
    EXPECT_TRUE(QFileInfo::exists(folder.program + "/SysConfig.xml"));
}

TEST(PrinterListEdits, OkWithOneExtruderClearsMultiToOne)
{
    SettingsTestFolder folder;
    Stores s(folder);
    s.copy.printers[0].extruder_multi_to_one = true;
    s.copy.printers[0].print_sequence = PRINT_ONE_AT_A_TIME;
    PrinterPage page = pageOf(s.copy.printers[0]);
    // The stored flag is true, but with one extruder the page shows it as off.
    EXPECT_FALSE(page.multiToOne);
    // Switched on against the page's own rule, to show that commit applies the rule itself and
    // does not rely on pageOf.
    page.multiToOne = true;
    EXPECT_EQ(commit(s.copy, s.master, page), Outcome::Done);
    EXPECT_FALSE(s.master.printers[0].extruder_multi_to_one);
    EXPECT_EQ(s.master.printers[0].print_sequence, PRINT_ONE_AT_A_TIME);
}

TEST(PrinterListEdits, PrinterWithoutExtrudersGetsExtruderZero)
{
    SettingsTestFolder folder;
    Stores s(folder);
    s.copy.printers[1].extruders.clear();
    // Choosing the printer is what supplies the missing extruder, so code that works on the
    // current printer finds at least one.
    choosePrinter(s.copy, 1);
    ASSERT_EQ(s.copy.printers[1].extruders.size(), 1u);
    EXPECT_EQ(s.copy.printers[1].extruders[0].name, "Extruder_0");
    EXPECT_EQ(s.copy.printers[1].machine_extruder_count, 1);

    // Deleting the current printer leaves one without extruders current.
    Stores d(folder);
    // "B" is emptied at index 1, then "A" at index 0 is deleted. "B" moves to index 0, becomes
    // current and must end up with an extruder there too.
    d.copy.printers[1].extruders.clear();
    EXPECT_EQ(deletePrinter(d.copy, d.master), Outcome::Done);
    ASSERT_EQ(d.master.printers[0].extruders.size(), 1u);
    EXPECT_EQ(d.master.printers[0].extruders[0].name, "Extruder_0");
}

TEST(PrinterListEdits, ExtruderPageRules)
{
    std::vector<MaterialInfo> materials(2);
    materials[1].printtemp = 230;
    materials[1].diameter = 1.75f;
    ExtruderInfo x;
    chooseMaterial(x, materials, 1);
    EXPECT_EQ(x.material, 1);
    EXPECT_FLOAT_EQ(x.material_print_temperature, 230);
    EXPECT_FLOAT_EQ(x.default_material_print_temperature, 230);
    EXPECT_FLOAT_EQ(x.material_print_temperature_layer_0, 230);
    // Derived from the print temperature: 230 - 10 = 220 for the initial one and 230 - 15 = 215
    // for the final one.
    EXPECT_FLOAT_EQ(x.material_initial_print_temperature, 220);
    EXPECT_FLOAT_EQ(x.material_final_print_temperature, 215);
    EXPECT_FLOAT_EQ(x.material_diameter, 1.75f);
    // With two materials, index 5 is out of range: the index is stored, but the temperature stays
    // that of the last valid choice.
    chooseMaterial(x, materials, 5);
    EXPECT_EQ(x.material, 5);
    EXPECT_FLOAT_EQ(x.material_print_temperature, 230);
}

} // namespace printer_list_edits_test
