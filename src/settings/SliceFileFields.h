#pragma once
// The keys of the slice config file, each bound to its record field, in the
// order they are written. One table drives both the writer and the reader.
#include "settings/EnumKeywords.h"
#include "settings/ExtruderInfo.h"
#include "settings/PrinterInfo.h"

#include <QString>
#include <cstddef>
#include <string>

template <class Record>
struct SliceFileField
{
    enum Kind
    {
        Float,
        Int,
        Bool,
        Text,
        Enum
    };

    const char *key;
    Kind kind;
    float Record::*floatMember;
    int Record::*intMember; // Int and Enum
    bool Record::*boolMember;
    std::string Record::*textMember;
    const EnumKeywordTable *keywords; // Enum only

    // The value as the file carries it: floats with two decimals, ints in
    // plain decimal, booleans "true"/"false", enumerations as keywords.
    std::string format(const Record &record) const;
    // Parses the UTF-8 text with the reader of the field's type and stores it.
    void parseInto(Record &record, const char *text) const;
};

template <class Record>
struct SliceFileFieldList
{
    const SliceFileField<Record> *fields;
    std::size_t count;

    // Null when the key is not in the list.
    const SliceFileField<Record> *find(const char *key) const;
};

namespace SliceFileFields {
// The "global" element: machine_name first, then the printer's fields.
const SliceFileFieldList<PrinterInfo> &printerFields();
// Each "train" element: extruder_name first, then the extruder's fields.
const SliceFileFieldList<ExtruderInfo> &extruderFields();
} // namespace SliceFileFields
