// The seven windows of a run: made at start in their order (the dialogs after the main
// window's first frame), destroyed at the end.
#include "app/Forms.h"

#include "app/UnitTomesifter.h"
#include "browse/UnitGoToDoc.h"
#include "fileops/UnitChangeNameFile.h"
#include "names/UnitBestName.h"
#include "newbook/UnitHelpNewBook.h"
#include "newbook/UnitNewBook.h"
#include "newbook/UnitSpeedDir.h"
#include "platform/ScreenFit.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <functional>
#include <utility>

TFormTomesifter *FormTomesifter = nullptr;
TFormNewBook *FormNewBook = nullptr;
TFormHelpNewBook *FormHelpNewBook = nullptr;
TFormSpeedDir *FormSpeedDir = nullptr;
TFormGoToDoc *FormGoToDoc = nullptr;
TFormChangeNameFile *FormChangeNameFile = nullptr;
TFormBN *FormBN = nullptr;

void CreateMainForm() {
    ScreenFit::Install();
    FormTomesifter = new TFormTomesifter;
    FormTomesifter->FormCreate();
}

void CreateDialogs() {
    if (FormNewBook || !FormTomesifter)
        return;
    FormNewBook = new TFormNewBook;
    FormHelpNewBook = new TFormHelpNewBook;
    FormSpeedDir = new TFormSpeedDir;
    FormNewBook->SetHelperWindows(FormSpeedDir, FormHelpNewBook);
    FormGoToDoc = new TFormGoToDoc;
    FormChangeNameFile = new TFormChangeNameFile;
    FormBN = new TFormBN;
    FormTomesifter->TakeDialogs(FormNewBook, FormChangeNameFile, FormBN, FormGoToDoc);
}

void CreateForms() {
    CreateMainForm();
    CreateDialogs();
}

namespace {
// Waits for the main window's first paint, then makes the dialogs on the next turn of
// the loop; until then it watches every input, the toolkit's events and, for the keys
// taken from the whole desktop, the display's own.
class DialogsAfterFirstFrame : public QObject, public QAbstractNativeEventFilter {
public:
    DialogsAfterFirstFrame(QObject *parent, std::function<void()> then) : QObject(parent), m_then(std::move(then)) {
        qApp->installEventFilter(this);
        qApp->installNativeEventFilter(this);
        // A window that opens hidden under others may not be painted for a while.
        QTimer::singleShot(1000, this, [this] { make(); });
    }
    ~DialogsAfterFirstFrame() override {
        qApp->removeNativeEventFilter(this);
        qApp->removeEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::Paint:
            if (watched == FormTomesifter && !m_painted) {
                m_painted = true;
                QTimer::singleShot(0, this, [this] { make(); });
            }
            break;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::DragEnter:
        case QEvent::Drop:
            make();
            break;
        default:
            break;
        }
        return false;
    }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        constexpr unsigned char kKeyPress = 2;  // XCB_KEY_PRESS: a key grabbed from the desktop
        if (type == "xcb_generic_event_t" && (static_cast<const unsigned char *>(message)[0] & 0x7f) == kKeyPress)
            make();
        return false;
    }

private:
    void make() {
        if (m_made)
            return;
        m_made = true;
        CreateDialogs();
        deleteLater();
        // What waited for the dialogs runs on its own turn of the loop, never inside
        // the handling of an input.
        if (m_then && FormTomesifter)
            QTimer::singleShot(0, FormTomesifter, std::move(m_then));
    }
    std::function<void()> m_then;
    bool m_painted = false, m_made = false;
};
}  // namespace

void CreateDialogsAfterFirstFrame(std::function<void()> then) {
    new DialogsAfterFirstFrame(FormTomesifter, std::move(then));
}

void DestroyForms() {
    if (FormTomesifter)
        FormTomesifter->FormDestroy();
    delete FormBN;
    delete FormChangeNameFile;
    delete FormGoToDoc;
    delete FormSpeedDir;
    delete FormHelpNewBook;
    delete FormNewBook;
    delete FormTomesifter;
    FormBN = nullptr;
    FormChangeNameFile = nullptr;
    FormGoToDoc = nullptr;
    FormSpeedDir = nullptr;
    FormHelpNewBook = nullptr;
    FormNewBook = nullptr;
    FormTomesifter = nullptr;
}
