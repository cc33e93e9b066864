#pragma once
// A print's data (documents/printdata.h) fed to the report engine: the one routine that
// prints every document.
//
//   m_lastPrint = printDocument(*frReport1, storedPrint(db(), s, id));
#include "documents/printdata.h"

class TfrReport;

namespace orv {

// Loads the template into `report`, sets the slot texts, puts the footer text G.gFooterBanner
// into the footer slot unless it holds it already, and shows the preview. Returns what the
// build did.
PrintRun printDocument(TfrReport &report, const PrintData &print);

} // namespace orv
