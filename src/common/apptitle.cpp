#include "common/apptitle.h"

namespace orv {
QString appTitle() { return kAppTitle; }
} // namespace orv
