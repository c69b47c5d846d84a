#pragma once

#include <QFont>

#include "host/form_description.h"

namespace wubrik::host::qt {

// The forms name their fonts as Windows does ("宋体"). Where no font answers to
// that name, the Song faces that cover GB2312 stand in, so Chinese shows in the
// style it was drawn in. Affects the whole application; call once at start.
void installSongSubstitutes();

QFont qtFont(const host::Font& font);

}  // namespace wubrik::host::qt
