#pragma once
// The small pictures of the designer's lists and trees: data sets, fields, categories,
// variables, system variables and report data sources.
#include <QIcon>

enum class TfrGlyph { DataSet, Field, LeftOutField, Category, Variable, SystemVariable, DataSource };

// An 18 x 16 picture (drawn once and kept).
QIcon frGlyph(TfrGlyph kind);
