#pragma once
// A document's print (documents/documentprint.h) fed to the report engine: the one routine that
// prints every document.
//
//   m_lastPrint = printDocument(*frReport1, storedPrint(db(), s, id));
#include "documents/documentprint.h"

class TfrReport;

namespace orv {

// Loads the template into `report`, sets the slot texts, puts the footer text G.gFooterBanner
// into the footer slot unless it holds it already, and shows the preview. Returns what the
// build did.
PrintRun printDocument(TfrReport &report, const DocumentPrint &print);

} // namespace orv
