#pragma once
// One form's window on the page: a layer over the whole viewport with the
// form's background and picture, and an element of the page for each element
// of the form, placed in CSS pixels at 15 twips to the pixel. Each element
// keeps what the game set, so that reading it back costs no trip to the
// page; only a text box's text, which the player types into, is read there.

#include <vector>

#include "host/form_backend.h"

namespace wubrik::host::web {

class WebElement final : public ElementBackend {
public:
    WebElement(int window, int index, const ElementDescription& description);

    std::string text() const override;
    void setText(std::string_view text) override;
    bool visible() const override { return visible_; }
    void setVisible(bool visible) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;
    int left() const override { return left_; }
    void setLeft(int twips) override;
    int top() const override { return top_; }
    void setTop(int twips) override;

private:
    void place();

    int window_;
    int index_;
    ElementKind kind_;
    std::string text_;
    bool visible_;
    bool enabled_ = true;
    int left_;
    int top_;
};

class WebWindow final : public WindowBackend {
public:
    explicit WebWindow(const FormDescription& form);
    ~WebWindow() override;
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    void open() override;
    void shut() override;
    bool isOpen() const override { return open_; }
    void takeBackFocus() override;
    ElementBackend& element(ElementId element) override;

private:
    const FormDescription& form_;
    int handle_;
    std::vector<WebElement> elements_;
    bool open_ = false;
};

}  // namespace wubrik::host::web
