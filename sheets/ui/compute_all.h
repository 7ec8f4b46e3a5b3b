#pragma once

namespace tarvano {

// Totals the open quote into 合计金额编辑框, rewrites the quote sheet and the detail sheet
// and puts the item list's selection and the current row back in step.
void ComputeAllAndWriteSheets();

}  // namespace tarvano
