#pragma once
// A notebook page made of one form: the page object keeps its notebook and the form that
// is the page window. The form is made when the page is built.
class MultiInputPanel_cls;
class wxWindow;

class FormPage_cls {
public:
    explicit FormPage_cls(wxWindow* notebook) : parent(notebook) {}
    virtual ~FormPage_cls() = default;
    FormPage_cls(const FormPage_cls&) = delete;
    FormPage_cls& operator=(const FormPage_cls&) = delete;

    // The form on the notebook, made on the first call.
    MultiInputPanel_cls* MakeForm();
    // Refreshes the form's controls from their variables (nothing before it is built).
    void RefreshForm();

    wxWindow* parent = nullptr;
    MultiInputPanel_cls* form = nullptr;  // owned by the window tree
};
