#pragma once
// The pictures of the buttons the preview and the designer share (open, save, print...),
// 16 x 16 on the buttons' transparent olive.
#include <QImage>

enum class TfrToolGlyph { New, Open, Save, Print, Preview, PageSetup, Find, Help, Exit, PgUp, PgDown };

QImage frToolGlyph(TfrToolGlyph kind);
