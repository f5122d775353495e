#include "DatasetEditor.h"

namespace zuva {

// Makes every editor a top-level window without a parent.
DatasetEditor::DatasetEditor() : QWidget(nullptr, Qt::Window) {}

DatasetEditor::~DatasetEditor() = default;

} // namespace zuva
