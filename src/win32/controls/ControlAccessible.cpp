/*
 * Puts a COM object in front of a window's system-made accessible object, so that chosen answers
 * about the client area come from callbacks while other questions pass through. A subclass
 * procedure hands WM_GETOBJECT to Answer, which builds the object on first demand and reuses it
 * from then on. The object keeps a bare pointer to its owner's description, so the owner clears
 * that pointer before going, and questions that need it then fail with RPC_E_DISCONNECTED. A
 * default action from the description takes a detour: the COM call only posts a registered
 * message, and the subclass procedure runs the callback when that message arrives.
 */
#include "win32/controls/ControlAccessible.h"

#include "win32/controls/SystemModule.h"

#include <commctrl.h>
#include <oleacc.h>

#include <utility>

// (IID_IAccessible itself would link to oleacc.dll's export table entry, not the identifier:
// __uuidof names it.)

namespace {

// Windows identifies a subclass by its procedure and this number together, so Attach and the
// removal at WM_NCDESTROY must pass the same pair.
constexpr UINT_PTR AnsweringSubclass = 1;

// oleacc is not among the libraries Windows always maps from System32 (KnownDLLs): it is loaded
// from System32 by name when a tool first asks, never imported, so that a DLL of that name
// beside the program is never used.
struct OleaccCalls {
    decltype(&::CreateStdAccessibleObject) createStandard = nullptr;
    decltype(&::LresultFromObject) resultFromObject = nullptr;
};

const OleaccCalls& oleacc() {
    // A function-local static, so the module is loaded and searched once, at the first call. Both
    // pointers start null, and Answer tests them before it makes an object.
    static const OleaccCalls found = [] {
        OleaccCalls calls;
        const HMODULE module = SystemModule::load(L"oleacc.dll");
        SystemModule::lookUp(module, "CreateStdAccessibleObject", calls.createStandard);
        SystemModule::lookUp(module, "LresultFromObject", calls.resultFromObject);
        return calls;
    }();
    return found;
}

// Posted to the window by accDoDefaultAction.
UINT defaultActionMessage() {
    // A registered message has the same number for the same string throughout the session, and
    // lies in 0xC000 to 0xFFFF, clear of the WM_USER and WM_APP numbers a control may use for
    // itself.
    static const UINT message = RegisterWindowMessageW(L"Hovra.AccessibleDefaultAction");
    return message;
}

BSTR toBstr(const std::u16string& text) {
    // The length is passed explicitly, so a null character inside the text does not cut it short.
    // The receiver of the BSTR frees it; null comes back when memory runs out, which Text reports
    // as E_OUTOFMEMORY.
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                             static_cast<UINT>(text.size()));
}

bool isSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// A child the system's object named, as the object itself: for an object without children.
void foldIntoSelf(VARIANT* child) {
    // An empty variant (nothing hit, nothing focused) stays as it is. A child number such as VT_I4
    // 3 becomes VT_I4 0, which is CHILDID_SELF.
    if (child->vt == VT_DISPATCH || (child->vt == VT_I4 && child->lVal != CHILDID_SELF)) {
        // A VT_DISPATCH variant holds a reference to the child's object; clearing it first
        // releases that reference, which overwriting the fields would leak.
        VariantClear(child);
        child->vt = VT_I4;
        child->lVal = CHILDID_SELF;
    }
}

} // namespace

// The COM object: the description's answers for the client area itself, the system's object's
// for everything else.
class TControlAccessible::Object final : public IAccessible, public IOleWindow {
public:
    // Takes over the caller's reference to `standard` without adding one; Disconnect gives it
    // back. The description is not copied and must outlive the connection.
    Object(HWND window, const Description& description, IAccessible* standard)
        : FWindow(window), FDescription(&description), FStandard(standard) {}

    // The owner is going: every later call fails as for a gone window.
    void Disconnect() {
        // Cleared before the release below, so a call that comes in meanwhile already finds the
        // object disconnected.
        FDescription = nullptr;
        // Disconnect can run twice, once from the owner and again from the last Release; the null
        // test keeps the system's object from being released a second time.
        if (FStandard != nullptr) {
            FStandard->Release();
            FStandard = nullptr;
        }
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        // COM requires the same pointer for IUnknown at each request, and this class inherits
        // IUnknown twice, so it goes through the IAccessible base. IOleWindow sits at another
        // address within the object, which is why each branch casts explicitly before the pointer
        // becomes void*.
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDispatch) ||
            IsEqualIID(id, __uuidof(IAccessible))) {
            *object = static_cast<IAccessible*>(this);
        } else if (IsEqualIID(id, IID_IOleWindow)) {
            *object = static_cast<IOleWindow*>(this);
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++FReferences); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = --FReferences;
        // Reached at once when the owner lets go if no tool holds a reference, otherwise when the
        // last tool releases its own.
        if (left == 0) {
            Disconnect();
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IOleWindow: WindowFromAccessibleObject asks it.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        *window = FDescription != nullptr ? FWindow : nullptr;
        return FDescription != nullptr ? S_OK : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IDispatch: tools use the interface itself.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible: what the description says of the client area itself.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        *name = nullptr;
        if (!Connected()) {
            return RPC_E_DISCONNECTED;
        }
        // The callbacks speak for the client area alone; a numbered child, such as a list row,
        // goes to the system's object even when a callback is set.
        if (!isSelf(child) || !FDescription->Name) {
            return FStandard->get_accName(child, name);
        }
        return Text(FDescription->Name(), name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        *value = nullptr;
        if (!Connected()) {
            return RPC_E_DISCONNECTED;
        }
        if (!isSelf(child) || !FDescription->Value) {
            return FStandard->get_accValue(child, value);
        }
        const std::optional<std::u16string> text = FDescription->Value();
        // No value gives S_FALSE with a null string, while an empty text is still a value: S_OK
        // with a BSTR of length 0.
        return text ? Text(*text, value) : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        VariantInit(role);
        if (!Connected()) {
            return RPC_E_DISCONNECTED;
        }
        if (!isSelf(child) || FDescription->Role == 0) {
            return FStandard->get_accRole(child, role);
        }
        role->vt = VT_I4;
        role->lVal = FDescription->Role;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        VariantInit(state);
        if (!Connected()) {
            return RPC_E_DISCONNECTED;
        }
        // Asked before the description is consulted, since the system's bits are the base that the
        // description's are merged into.
        const HRESULT system = FStandard->get_accState(child, state);
        if (!isSelf(child) || !FDescription->State) {
            return system;
        }
        // A failed call or a variant of another type counts as no bits, so the description's own
        // state is still reported.
        const long shown = SUCCEEDED(system) && state->vt == VT_I4 ? state->lVal : 0;
        VariantClear(state);
        state->vt = VT_I4;
        // Bits are removed first and added second, so one named in both ends up set. For example,
        // focusable and focused (0x100004) with focusable (0x100000) removed and checked (0x10)
        // added gives 0x14.
        state->lVal = (shown & ~FDescription->StateRemoved) | FDescription->State();
        return S_OK;
    }

    // Children: the system's, or none for a leaf.
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        *count = 0;
        if (!Connected()) {
            return RPC_E_DISCONNECTED;
        }
        return FDescription->Leaf ? S_OK : FStandard->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        *object = nullptr;
        if (!Connected()) {
            return RPC_E_DISCONNECTED;
        }
        return FDescription->Leaf ? E_INVALIDARG : FStandard->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        VariantInit(child);
        if (!Connected()) {
            return RPC_E_DISCONNECTED;
        }
        const HRESULT found = FStandard->accHitTest(x, y, child);
        // The system's object may name a child window here, which a leaf says it does not have.
        // S_FALSE, for a point outside the object, passes through unchanged.
        if (FDescription->Leaf && found == S_OK) {
            foldIntoSelf(child);
        }
        return found;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        VariantInit(child);
        if (!Connected()) {
            return RPC_E_DISCONNECTED;
        }
        const HRESULT found = FStandard->get_accFocus(child);
        if (FDescription->Leaf && found == S_OK) {
            foldIntoSelf(child);
        }
        return found;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        VariantInit(children);
        if (!Connected()) {
            return RPC_E_DISCONNECTED;
        }
        return FDescription->Leaf ? S_FALSE : FStandard->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        VariantInit(end);
        if (!Connected()) {
            return RPC_E_DISCONNECTED;
        }
        // Only the two moves down into children are refused for a leaf; moves to siblings still go
        // to the system's object.
        if (FDescription->Leaf &&
            (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD)) {
            return S_FALSE;
        }
        return FStandard->accNavigate(direction, start, end);
    }

    // The rest as the system answers it.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        *parent = nullptr;
        return Connected() ? FStandard->get_accParent(parent) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        *text = nullptr;
        return Connected() ? FStandard->get_accDescription(child, text) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override {
        *text = nullptr;
        return Connected() ? FStandard->get_accHelp(child, text) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        *file = nullptr;
        *topic = 0;
        return Connected() ? FStandard->get_accHelpTopic(file, child, topic) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
        *text = nullptr;
        return Connected() ? FStandard->get_accKeyboardShortcut(child, text) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* text) override {
        *text = nullptr;
        if (!Connected()) {
            return RPC_E_DISCONNECTED;
        }
        // The words and the action are separate fields, and each falls back to the system's answer
        // on its own: here DefaultAction decides, in accDoDefaultAction it is DoDefaultAction.
        if (!isSelf(child) || !FDescription->DefaultAction) {
            return FStandard->get_accDefaultAction(child, text);
        }
        return Text(FDescription->DefaultAction(), text);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return Connected() ? FStandard->accSelect(flags, child) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        *left = *top = *width = *height = 0;
        return Connected() ? FStandard->accLocation(left, top, width, height, child)
                           : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (!Connected()) {
            return RPC_E_DISCONNECTED;
        }
        if (!isSelf(child) || !FDescription->DoDefaultAction) {
            return FStandard->accDoDefaultAction(child);
        }
        // Done once the tool's call has returned: the action may open a menu or a dialog, whose
        // loop must not run inside a COM call.
        PostMessageW(FWindow, defaultActionMessage(), 0, 0);
        // S_OK says only that the action was requested; the tool gets it before the action has
        // run.
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // Disconnect clears the description and the system's object together, and Answer never builds
    // an Object without the latter, so this one test also covers the use of FStandard.
    bool Connected() const { return FDescription != nullptr; }

    static HRESULT Text(const std::u16string& text, BSTR* out) {
        *out = toBstr(text);
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    // The first reference belongs to the TControlAccessible that made the object, and its
    // destructor gives it back.
    LONG FReferences = 1;
    HWND FWindow;
    const Description* FDescription;
    IAccessible* FStandard;
};

TControlAccessible::TControlAccessible(HWND window, Description description)
    : FWindow(window), FDescription(std::move(description)) {}

TControlAccessible::~TControlAccessible() {
    if (FObject != nullptr) {
        // The order matters. Disconnect drops the pointer into this owner's FDescription while it
        // is still valid, CoDisconnectObject then cuts the connections of other processes, and
        // only after that does the owner give up its reference. A holder inside this process may
        // keep the object alive, but finds it disconnected.
        FObject->Disconnect();
        CoDisconnectObject(static_cast<IAccessible*>(FObject), 0);
        FObject->Release();
    }
    // Last, because the releases above still need the apartment, and only to balance an entry that
    // succeeded.
    if (FComEntered) {
        CoUninitialize();
    }
}

bool TControlAccessible::RunsPostedAction(UINT message) {
    // RegisterWindowMessageW returns 0 when it fails, and 0 is also WM_NULL; without the second
    // test a plain WM_NULL would then run the action.
    if (message != defaultActionMessage() || message == 0) {
        return false;
    }
    if (FDescription.DoDefaultAction) {
        FDescription.DoDefaultAction();
    }
    return true;
}

bool TControlAccessible::Answer(WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Only the low 32 bits are compared, because a 64-bit lParam may arrive with or without sign
    // extension: 0x00000000FFFFFFFC and 0xFFFFFFFFFFFFFFFC both mean OBJID_CLIENT.
    if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT)) {
        return false;
    }
    if (FObject == nullptr) {
        // The object crosses to the tool through COM: the window's thread enters an apartment
        // (or keeps the one it is in) once, until the owner goes.
        if (!FComAsked) {
            // Set whatever the outcome, so that a later request after a failed creation does not
            // enter the apartment again; the destructor leaves it once at most.
            FComAsked = true;
            // S_FALSE, for a thread already in such an apartment, counts as success and must be
            // balanced too. A thread in the other kind of apartment gets a failure and must not
            // be.
            FComEntered = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        }
        IAccessible* standard = nullptr;
        if (oleacc().createStandard == nullptr || oleacc().resultFromObject == nullptr ||
            FAILED(oleacc().createStandard(FWindow, OBJID_CLIENT, __uuidof(IAccessible),
                                           reinterpret_cast<void**>(&standard))) ||
            standard == nullptr) {
            // FObject stays null, so the default procedure answers this request and the next one
            // tries again.
            return false;
        }
        FObject = new Object(FWindow, FDescription, standard);
    }
    // LresultFromObject takes the references it needs for the tool, so the owner's own is kept for
    // later requests. Its value goes back as it is, an error code included.
    result = oleacc().resultFromObject(__uuidof(IAccessible), wParam,
                                       static_cast<IAccessible*>(FObject));
    return true;
}

namespace {

LRESULT CALLBACK answering(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR data) {
    auto* accessible = reinterpret_cast<TControlAccessible*>(data);
    if (message == WM_GETOBJECT) {
        // When Answer declines, control falls out of the chain to DefSubclassProc below, and the
        // window's usual answer is given.
        if (LRESULT result = 0; accessible->Answer(wParam, lParam, result)) {
            return result;
        }
    } else if (accessible->RunsPostedAction(message)) {
        return 0;
    } else if (message == WM_NCDESTROY) {
        // The last message a window gets, so the subclass and its data end here. Nothing after the
        // delete touches `accessible`; the message still goes on to the window's own procedure.
        RemoveWindowSubclass(window, &answering, AnsweringSubclass);
        delete accessible;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

void TControlAccessible::Attach(HWND window, Description description) {
    auto* accessible = new TControlAccessible(window, std::move(description));
    // On success the subclass owns the object and frees it at WM_NCDESTROY. A second Attach to the
    // same window would replace this pointer, and the first object would never be freed.
    if (!SetWindowSubclass(window, &answering, AnsweringSubclass,
                           reinterpret_cast<DWORD_PTR>(accessible))) {
        // Without the subclass no WM_NCDESTROY would reach `answering` to free it.
        delete accessible;
    }
}
