#pragma once

#include <QString>

namespace noxa::testing {

// A small Matroska file made with ffmpeg on first use (once per test process):
// 12 s of 320×240 test picture, two audio tracks ("eng" 440 Hz default, "jpn"
// 880 Hz) and one English subtitle track. Empty when ffmpeg failed.
QString testMediaFile();

} // namespace noxa::testing
