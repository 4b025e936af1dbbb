/*
 * Makes new autoreleased cells, whose index starts as `kInvalidIndex`.
 */
#include "engine/ui/TableViewCell.h"

namespace eng::ui {

TableViewCell* TableViewCell::create() { return createAutoreleased<TableViewCell>(); }

}  // namespace eng::ui
