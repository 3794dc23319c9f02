#pragma once

// A list of records read from outside with the members that give no record left out, so that
// one damaged record does not cost the user all the others; how many were left out travels with
// the list, for the user to be told.

#include <QList>
#include <QtGlobal>

#include "foundation/errors.h"
#include "foundation/json_text.h"

namespace tamrel {

template <typename Record>
struct RecordList {
    QList<Record> records;
    qsizetype leftOut = 0;  // members that are not an object, or whose reader refused them

    bool operator==(const RecordList&) const = default;
};

// Each member of `array` read with `read` (an object to a Record, raising FormatException for
// one it refuses), in order.
template <typename Record, typename Read>
RecordList<Record> readRecordList(const Json& array, Read read) {
    RecordList<Record> list;
    list.records.reserve(static_cast<qsizetype>(array.size()));
    for (const Json& member : array) {
        if (!member.is_object()) {
            ++list.leftOut;
            continue;
        }
        try {
            list.records.append(read(member));
        } catch (const FormatException&) {
            ++list.leftOut;
        }
    }
    return list;
}

}  // namespace tamrel
