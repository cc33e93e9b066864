/*
 * Treats the integer and floating-point column types as numeric for export; every other type,
 * strings included, counts as text.
 */
#include "goods/exportsheet.h"

namespace orv {

bool storedAsNumber(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace orv
