#pragma once
// The recursive Gaussian blur of 8-bit alpha images that renders the soft shadows of dialogs and
// floating panels.

namespace Qorva::GUI {

// Blurs width × height bytes (rows of exactly width bytes) in place with a third-order recursive
// Gaussian of radius sigma, rows first, then columns. A row or column that equals the one before
// reuses its result. Lines shorter than three samples and radii below 1 are left as they are.
// filteredLines, when given, receives the number of lines that ran the filter.
void blurAlpha(unsigned char* data, int width, int height, int sigma, int* filteredLines = nullptr);

} // namespace Qorva::GUI
