#include "gui_win32/accessible.hpp"

#include <commctrl.h>
#include <oleacc.h>

#include <memory>
#include <optional>

namespace gui_win32 {

namespace {

constexpr const wchar_t* FACTS_PROPERTY = L"orvanta.accessible";
constexpr UINT_PTR SUBCLASS_ID = 4;

struct Facts {
    std::optional<std::wstring> name;
    std::optional<std::wstring> value;
    std::optional<bool> checked;
    std::optional<long> role;
    std::function<std::optional<std::wstring>(long child)> child_description;
};

bool is_self(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

HRESULT text_result(const std::wstring& text, BSTR* result) {
    *result = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *result != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The standard object of the control with the facts laid over it; everything else is asked of
// the standard object.
class Overlay : public IAccessible {
  public:
    Overlay(IAccessible* standard, Facts facts) : standard_(standard), facts_(std::move(facts)) {}
    virtual ~Overlay() { standard_->Release(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** result) override {
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *result = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *result = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return standard_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* wrong_argument) override {
        return standard_->Invoke(member, id, locale, flags, parameters, result, exception,
                                 wrong_argument);
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return standard_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** result) override {
        return standard_->get_accChild(child, result);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* result) override {
        if (is_self(child) && facts_.name) {
            return text_result(*facts_.name, result);
        }
        return standard_->get_accName(child, result);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* result) override {
        if (is_self(child) && facts_.value) {
            return text_result(*facts_.value, result);
        }
        return standard_->get_accValue(child, result);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* result) override {
        if (child.vt == VT_I4 && child.lVal != CHILDID_SELF && facts_.child_description) {
            if (const auto description = facts_.child_description(child.lVal)) {
                return text_result(*description, result);
            }
        }
        return standard_->get_accDescription(child, result);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* result) override {
        if (is_self(child) && (facts_.checked || facts_.role)) {
            result->vt = VT_I4;
            result->lVal = facts_.checked ? ROLE_SYSTEM_CHECKBUTTON : *facts_.role;
            return S_OK;
        }
        return standard_->get_accRole(child, result);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* result) override {
        const HRESULT read = standard_->get_accState(child, result);
        if (SUCCEEDED(read) && is_self(child) && facts_.checked && result->vt == VT_I4) {
            result->lVal = (result->lVal & ~(STATE_SYSTEM_CHECKED | STATE_SYSTEM_PRESSED)) |
                           (*facts_.checked ? STATE_SYSTEM_CHECKED : 0);
        }
        return read;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* result) override {
        return standard_->get_accHelp(child, result);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* result) override {
        return standard_->get_accKeyboardShortcut(child, result);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* result) override {
        return standard_->get_accFocus(result);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* result) override {
        return standard_->get_accSelection(result);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* result) override {
        return standard_->get_accDefaultAction(child, result);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* result) override {
        return standard_->accNavigate(direction, start, result);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* result) override {
        return standard_->accHitTest(x, y, result);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

  private:
    IAccessible* standard_;
    Facts facts_;
    LONG references_ = 1;
};

Facts* facts_of(HWND control) {
    return static_cast<Facts*>(GetPropW(control, FACTS_PROPERTY));
}

LRESULT CALLBACK accessible_procedure(HWND control, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR, DWORD_PTR) {
    if (message == WM_GETOBJECT && static_cast<LONG>(lparam) == OBJID_CLIENT) {
        IAccessible* standard = nullptr;
        if (SUCCEEDED(CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&standard)))) {
            auto* overlay = new Overlay(standard, *facts_of(control));
            const LRESULT result = LresultFromObject(__uuidof(IAccessible), wparam, overlay);
            overlay->Release();
            return result;
        }
    }
    if (message == WM_NCDESTROY) {
        delete facts_of(control);
        RemovePropW(control, FACTS_PROPERTY);
        RemoveWindowSubclass(control, accessible_procedure, SUBCLASS_ID);
    }
    return DefSubclassProc(control, message, wparam, lparam);
}

// Nothing for a control already destroyed (a view told of a run's end after the window closed).
Facts* facts(HWND control) {
    if (facts_of(control) == nullptr) {
        auto made = std::make_unique<Facts>();
        if (!IsWindow(control) || !SetPropW(control, FACTS_PROPERTY, made.get())) {
            return nullptr;
        }
        made.release();
        SetWindowSubclass(control, accessible_procedure, SUBCLASS_ID, 0);
    }
    return facts_of(control);
}

}  // namespace

void set_accessible_name_of(HWND control, const std::wstring& name) {
    Facts* known = facts(control);
    if (known == nullptr) {
        return;
    }
    known->name = name;
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}

bool has_accessible_name(HWND control) {
    const Facts* known = facts_of(control);
    return known != nullptr && known->name.has_value();
}

void set_accessible_value(HWND control, const std::wstring& value) {
    Facts* known = facts(control);
    if (known == nullptr) {
        return;
    }
    known->value = value;
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}

void set_accessible_child_descriptions(HWND control,
                                       std::function<std::optional<std::wstring>(long child)> of) {
    if (Facts* known = facts(control)) {
        known->child_description = std::move(of);
    }
}

void set_accessible_role(HWND control, long role) {
    if (Facts* known = facts(control)) {
        known->role = role;
    }
}

void set_accessible_checked(HWND control, bool checked) {
    Facts* known = facts(control);
    if (known == nullptr) {
        return;
    }
    known->checked = checked;
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace gui_win32
