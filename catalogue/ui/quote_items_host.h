#pragma once
// What the item pickers ask of the window that opens them (主窗口, their parent): they add to
// the open quote and put it back in view through these routines, never through its controls
// or its binding.
#include "catalogue/catalogue_items.h"

#include <QString>

namespace tarvano {

class QuoteItemsHost {
 public:
  // Appends the item as a new last row of the open quote table and, only once the row went
  // in, `entry` as the new last entry of the item list, so that entry k − 1 keeps standing
  // for row k. False (and nothing added) while no quote table is open, or when the table
  // refused the row; the host has told the user then.
  [[nodiscard]] virtual bool AppendQuoteItem(const CatalogueItem& item, const QString& entry) = 0;
  // The quote table opened again on its last row, with the last entry selected.
  virtual void ReopenQuoteAtLastItem() = 0;

 protected:
  ~QuoteItemsHost() = default;
};

}  // namespace tarvano
