#pragma once
// How much a printed page must shrink so that each page of a sheet, as it breaks its pages
// itself, comes out on one sheet of paper.
//
// The sheets set their own page breaks after a fixed count of estimated lines; how tall
// such a page really is depends on the fonts and on how long names and descriptions wrap,
// and may be more than a sheet of paper holds. Left at full size, the part that does not
// fit runs onto a paper page of its own, the row at the edge is cut in two, and the forced
// break then leaves a nearly empty paper page behind it.
//
// One zoom serves the whole printout, so every page of a sheet is printed at the same size.
// A zoomed page is not simply its full size times the zoom: the engine lays it out again
// and rounds every line to its own pixels, which at small sizes adds several per cent. So
// the zoom is found in steps: lay the page out at a zoom, measure, and shrink further while
// a page is still too tall.
#include <vector>

namespace tarvano {

// A page that fits is never enlarged.
inline constexpr double kLargestPrintZoom = 1.0;
// Below this nothing on the paper can be read any more; a page taller than the paper even
// at this size runs over onto a second paper page rather than shrink to nothing.
inline constexpr double kSmallestPrintZoom = 0.25;
// Room left on the paper: the engine's print layout may differ from the measured one by a
// pixel here and there.
inline constexpr double kPrintFitAllowance = 0.985;
// Enough for the rounding to settle; each step shrinks by the allowance at least.
inline constexpr int kPrintFitSteps = 4;

struct MeasuredPages {
  std::vector<double> heights;  // of each page between its forced breaks, in CSS pixels on paper
  double width = 0;             // of the widest content, in CSS pixels on paper
};

// The zoom to lay the page out at next, given its pages as laid out at `zoom`: `zoom` itself
// when every page fits the printable area of `areaWidth` × `areaHeight` CSS pixels (within
// the allowance), otherwise a smaller one, never below kSmallestPrintZoom.
double nextPrintZoom(const MeasuredPages& pagesAtZoom, double zoom, double areaWidth, double areaHeight);

}  // namespace tarvano
