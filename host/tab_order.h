#pragma once
// Which element the keyboard goes to: the elements with a tab index, in its
// order. Only a visible and enabled element takes the keyboard; labels never do.

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "host/form_description.h"

namespace wubrik::host {

// Whether an element can take the keyboard now: it is visible and enabled.
using CanTakeFocus = std::function<bool(ElementId)>;

// Every element with a tab index, in tab order (equal indexes in the order of
// the description), whatever their state.
std::vector<ElementId> tabOrder(std::span<const ElementDescription> elements);

// The first element in tab order that can take the keyboard.
std::optional<ElementId> firstInTabOrder(std::span<const ElementDescription> elements,
                                         const CanTakeFocus& canTakeFocus);

// Tab and Shift+Tab from the element that has the keyboard: the next one
// round the order that can take it. From none, or one outside the order, the
// first that can.
std::optional<ElementId> nextInTabOrder(std::span<const ElementDescription> elements,
                                        std::optional<ElementId> from, bool backwards,
                                        const CanTakeFocus& canTakeFocus);

}  // namespace wubrik::host
