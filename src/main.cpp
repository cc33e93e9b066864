// Orvane 仓库管理: program entry.
#include "app/appglobals.h"
#include "app/frmmain.h"
#include "app/reportdatasource.h"
#include "common/apptitle.h"
#include "data/datamodule.h"
#include "program.h"

int main(int argc, char *argv[])
{
    orv::Application app(argc, argv);
    orv::registerSubsystems();

    orv::TfrmMain *main = new orv::TfrmMain();
    // Parented to app, so it is destroyed with the application after main returns, while the main
    // window is deleted explicitly once the event loop ends.
    orv::frmDataModule = new orv::TfrmDataModule(&app);
    orv::registerDataModuleForReports();
    orv::G.gAppTitle = orv::kAppTitle;
    orv::G.gFooterBanner = QStringLiteral("Orvane仓库管理软件 · 本单据由系统打印");
    main->setWindowTitle(orv::kAppTitle);
    main->show();
    // The event loop's result becomes the process exit status.
    const int rc = app.exec();
    delete main;
    return rc;
}
