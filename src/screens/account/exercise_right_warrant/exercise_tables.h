#pragma once
// The tables of the "Exercise Right/Warrant" window: the rights and warrants
// that can be exercised, and the exercise requests made. Both pair their
// scrolling columns two to a row.

#include "core/model/account_records.h"
#include "ui/tables/horizontal_table_data.h"

#include <functional>
#include <memory>
#include <vector>

namespace tiller {

class TableListRightWarrantInfo {
 public:
  using Rows = std::shared_ptr<const std::vector<ArrayExerciseRightWarrantInfo>>;
  // The apply button of every row runs onApply.
  static std::vector<HorizontalTableCellData> dataCell(Rows rows,
                                                       std::function<void(const ArrayExerciseRightWarrantInfo&)> onApply);
};

class TableExerciseList {
 public:
  using Rows = std::shared_ptr<const std::vector<ArrayExerciseRightWarrantList>>;
  // The cancel button of an open request runs onCancel; a press on the message shows it whole.
  static std::vector<HorizontalTableCellData> dataCell(Rows rows,
                                                       std::function<void(const ArrayExerciseRightWarrantList&)> onCancel);
  // The status as the table words it, typos included; the code itself for an unknown one.
  static QString statusText(int status);
  // The message up to its first blank.
  static QString messageShown(const QString& message);
};

}  // namespace tiller
