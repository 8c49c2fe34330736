#pragma once
// A master settings store in a throw-away settings folder, for the settings
// panel and dialog tests.
#include "../settings/SavedKeys.h"
#include "../settings/SettingsTestFolder.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QTest>
#include <QWidget>

// Printers "A" (current) and "B" with one extruder each; materials PLA, ABS.
inline Config masterWithTwoPrinters(const SettingsTestFolder &folder)
{
    Config master;
    folder.attach(master);
    for (const char *name : {"A", "B"}) {
        PrinterInfo printer;
        printer.name = name;
        printer.extruders.push_back(ExtruderInfo());
        master.printers.push_back(printer);
    }
    MaterialInfo pla;
    pla.name = "PLA";
    MaterialInfo abs;
    abs.name = "ABS";
    abs.printtemp = 230;
    abs.diameter = 1.75f;
    master.materials = {pla, abs};
    return master;
}

// Replaces a spin box's text by typing, then confirms with Return.
inline void typeValue(QDoubleSpinBox *spin, const QString &text)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(spin, Qt::Key_Delete);
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Return);
}

// The pointer leaves the widget.
inline void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}
