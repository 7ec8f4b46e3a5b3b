#include "platform/print_fit.h"

#include <algorithm>

namespace tarvano {

double nextPrintZoom(const MeasuredPages& pagesAtZoom, double zoom, double areaWidth, double areaHeight) {
  double shrink = 1.0;
  if (pagesAtZoom.width > areaWidth) shrink = std::min(shrink, areaWidth / pagesAtZoom.width);
  const double usableHeight = areaHeight * kPrintFitAllowance;
  for (double height : pagesAtZoom.heights)
    if (height > usableHeight) shrink = std::min(shrink, usableHeight / height);
  if (shrink >= 1.0) return std::min(zoom, kLargestPrintZoom);
  // Aimed a little lower still, so that the next layout's rounding rarely needs one more step.
  return std::clamp(zoom * shrink * kPrintFitAllowance, kSmallestPrintZoom, kLargestPrintZoom);
}

}  // namespace tarvano
