#pragma once
// Which element the keyboard goes to: the elements with a tab index, in its
// order, and of those only one that is visible and enabled now. Labels never
// take the keyboard.

#include <optional>
#include <span>
#include <vector>

#include "host/form_backend.h"
#include "host/form_description.h"

namespace wubrik::host {

// Every element with a tab index, in tab order (equal indexes in the order of
// the description), whatever their state.
std::vector<ElementId> tabOrder(std::span<const ElementDescription> elements);

// The first element in tab order that can take the keyboard in window now.
std::optional<ElementId> firstInTabOrder(std::span<const ElementDescription> elements,
                                         const WindowBackend& window);

// Tab and Shift+Tab from the element that has the keyboard: the next one
// round the order that can take it. From none, or one outside the order, the
// first that can.
std::optional<ElementId> nextInTabOrder(std::span<const ElementDescription> elements,
                                        const WindowBackend& window, std::optional<ElementId> from,
                                        bool backwards);

}  // namespace wubrik::host
