/*
 * Gives each sheet page the largest scale that fits the printable area, at most full size, or the
 * smallest readable scale, running on, when fitting would shrink text further.
 */
#include "platform/print_fit.h"

#include <algorithm>

namespace tarvano {

double smallestPrintScale(double smallestTextPixels) {
  if (smallestTextPixels <= kSmallestPrintedTextPixels) return kLargestPrintScale;
  // For example, text of 16 pixels gives 8 / 16 = 0.5.
  return kSmallestPrintedTextPixels / smallestTextPixels;
}

PagePrint pagePrint(const MeasuredPage& page, double smallestScale, double areaWidth, double areaHeight) {
  double scale = kLargestPrintScale;
  // A zero height or width leaves that bound out.
  if (page.height > 0) scale = std::min(scale, areaHeight * kPrintFitAllowance / page.height);
  if (page.width > 0) scale = std::min(scale, areaWidth / page.width);
  if (scale >= smallestScale) return {scale, false};
  return {std::min(smallestScale, kLargestPrintScale), true};
}

}  // namespace tarvano
