#pragma once
// How large each page of a sheet is printed.
//
// The sheets set their own page breaks after a fixed count of estimated lines; how tall
// such a page really is depends on the fonts and on how long names and descriptions wrap,
// and may be more than a sheet of paper holds. Left at full size, the part that does not
// fit runs onto a paper page of its own and the forced break then leaves a nearly empty
// paper page behind it.
//
// So every page of a sheet gets a scale of its own, the largest at which it fits one paper
// page: a page with one long description shrinks alone, its neighbours keep their size.
// Text is never printed smaller than 6 pt; a page that does not fit at that size runs on
// over further paper pages at that size, broken between its rows.

namespace tarvano {

// A page that fits is never enlarged.
inline constexpr double kLargestPrintScale = 1.0;
// The smallest text printed, in CSS pixels (1/96 inch): 6 pt. Smaller is hard to read.
inline constexpr double kSmallestPrintedTextPixels = 8.0;
// Room left on the paper: the engine's page holds a few pixels less than the printable area
// of the page layout it is given.
inline constexpr double kPrintFitAllowance = 0.985;

// One page of a sheet, the part between two of its forced page breaks, at full size, in
// CSS pixels on paper.
struct MeasuredPage {
  double height = 0;
  double width = 0;  // of its widest content
};

// How a page of a sheet is printed: at `scale` of its full size, on one paper page or, where
// `runsOn`, over as many as it takes.
struct PagePrint {
  double scale = kLargestPrintScale;
  bool runsOn = false;
};

// The smallest scale at which text that is `smallestTextPixels` CSS pixels at full size
// still prints at kSmallestPrintedTextPixels; 1 for a page with no text or with text that
// small already (it is never enlarged).
double smallestPrintScale(double smallestTextPixels);

// The page printed on a printable area of `areaWidth` × `areaHeight` CSS pixels: as large as
// fits there (no wider, and no taller within the allowance), at most full size; where that is
// less than `smallestScale`, at that scale, running on.
PagePrint pagePrint(const MeasuredPage& page, double smallestScale, double areaWidth, double areaHeight);

}  // namespace tarvano
