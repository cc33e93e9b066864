#pragma once
// The layout of the insert-fields command: one text object per field (a header and a
// field reference with headers), side by side or one below the other from the page's
// top-left margin corner, squeezed between the margins when a row is too wide, and the
// bands that hold them.
#include <QList>
#include <QString>
#include <QStringList>

class TfrDesignModel;
class TfrView;

struct TfrInsertFieldsPlan {
    QString DataSetText;            // the data set as offered
    QStringList Fields;             // the fields as offered, in list order
    QStringList DisplayNames;       // per field: the caption a header shows
    QList<int> DisplayWidths;       // per field: characters; 0 or 256 and more count as 6
    bool Horizontal = true;
    bool Headers = true;
    bool Bands = true;
    QString BandDataSource;         // the report data set a master data band walks
};

// Places the objects on the model's page, selected, and records one insert step.
// Returns the objects made, in the order they were added.
QList<TfrView *> InsertFieldObjects(TfrDesignModel &model, const TfrInsertFieldsPlan &plan);
