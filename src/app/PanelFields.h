#pragma once
// Writing a panel field without applying it as an edit.
#include <QDoubleSpinBox>

inline void setFieldQuietly(QDoubleSpinBox *field, double value)
{
    const bool blocked = field->blockSignals(true);
    field->setValue(value);
    field->blockSignals(blocked);
}
