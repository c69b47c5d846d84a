/*
 * Decides where the keyboard goes next. The order is built anew from the description on each call,
 * and the window is asked about an element's state only when its turn comes, so showing, hiding or
 * disabling elements needs no bookkeeping here.
 */
#include "host/tab_order.h"

#include <algorithm>

namespace wubrik::host {
namespace {

bool canTakeFocus(const WindowBackend& window, ElementId id) {
    const ElementBackend& element = window.element(id);
    return element.visible() && element.enabled();
}

}  // namespace

std::vector<ElementId> tabOrder(std::span<const ElementDescription> elements) {
    std::vector<ElementId> order;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto& element = elements[i];
        if (element.tabIndex != kNeverFocused && element.kind != ElementKind::Label) {
            // The id is the element's position in the description, by which the sort below finds
            // its tab index again.
            order.push_back(ElementId{static_cast<int>(i)});
        }
    }
    const auto tabIndex = [&](ElementId id) {
        return elements[static_cast<std::size_t>(id.index)].tabIndex;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](ElementId a, ElementId b) { return tabIndex(a) < tabIndex(b); });
    return order;
}

std::optional<ElementId> firstInTabOrder(std::span<const ElementDescription> elements,
                                         const WindowBackend& window) {
    for (const ElementId id : tabOrder(elements)) {
        if (canTakeFocus(window, id)) return id;
    }
    return std::nullopt;
}

std::optional<ElementId> nextInTabOrder(std::span<const ElementDescription> elements,
                                        const WindowBackend& window, std::optional<ElementId> from,
                                        bool backwards) {
    std::vector<ElementId> order = tabOrder(elements);
    const auto at = from ? std::find(order.begin(), order.end(), *from) : order.end();
    // From outside the order, either way round starts at its beginning.
    if (at == order.end()) return firstInTabOrder(elements, window);
    if (backwards) std::reverse(order.begin(), order.end());
    // Shift+Tab is the same forward walk over the reversed order, so the position must be looked
    // up again after reversing.
    const auto start =
        static_cast<std::size_t>(std::find(order.begin(), order.end(), *from) - order.begin());
    // With three elements and start at 2, the steps try 0, 1 and then 2: the element that has the
    // keyboard comes last and keeps it if no other can take it.
    for (std::size_t step = 1; step <= order.size(); ++step) {
        const ElementId candidate = order[(start + step) % order.size()];
        if (canTakeFocus(window, candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace wubrik::host
