// The open and save dialogs, run offscreen: a zero-delay timer answers the message box and the
// system file dialogs through the active modal widget.
#include "FormatTestUtil.h"

#include "formats/FileDialogs.h"
#include "formats/FileFormatManager.h"
#include "formats/FileSaveOptions.h"
#include "formats/SaveOptionsPanels.h"
#include "gui/FileOptionsDialog.h"

#include <QApplication>
#include <QDir>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "ScopedLook.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace FormatTest;

// Runs `answer` on the next modal widget that opens (other than a file dialog when skipFiles).
void whenModal(std::function<void(QWidget*)> answer, bool skipFiles = false)
{
    QTimer::singleShot(0, [answer, skipFiles] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || (skipFiles && qobject_cast<QFileDialog*>(w))) {
            whenModal(answer, skipFiles);
            return;
        }
        answer(w);
    });
}

QString textOf(QWidget* box)
{
    QString text;
    for (QLabel* label : box->findChildren<QLabel*>())
        text += label->text();
    return text;
}

void press(QWidget* box, QDialogButtonBox::StandardButton which)
{
    for (QDialogButtonBox* buttons : box->findChildren<QDialogButtonBox*>())
        if (QPushButton* b = buttons->button(which)) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no such button";
}

PixelPlane rgbaPlane(int w, int h)
{
    return makePlane<quint8>(RGBLayout | AlphaBit, -1, w, h, std::vector<quint8>(size_t(w) * size_t(h) * 4, 128));
}

TEST(SaveDialog, LostWordsInTheirOrder)
{
    EXPECT_EQ(SaveFileDialog::lostWords(0x1010), QStringLiteral("Bit Depth, Qorva Info"));
    EXPECT_EQ(SaveFileDialog::lostWords(0x20), QString()) << "document entries have no word";
}

TEST(SaveDialog, TransparencyAsJpegWarnsAndYesTurnsToPng)
{
    appStore();
    FileFormatManager registry;
    PixelPlane image = rgbaPlane(8, 8);
    FileFormatBase* jpeg = registry.FindFormat(QStringLiteral("jpg"), 1, 8, true);
    ASSERT_TRUE(jpeg);
    QString shown;
    whenModal([&](QWidget* box) {
        shown = textOf(box);
        press(box, QDialogButtonBox::Yes);
    });
    SaveFileDialog dialog(nullptr, &registry, jpeg, QStringLiteral("/tmp"), QStringLiteral("photo.jpg"), &image,
                          MetaDataHandle(), QStringLiteral("Tests/FileOptions"), true);
    EXPECT_TRUE(shown.contains(QLatin1String("'jpg' will lose the: Transparency,"))) << qPrintable(shown);
    EXPECT_TRUE(shown.contains(QLatin1String("Change the format to 'png'")));
    EXPECT_STREQ(dialog.format->DefaultExtension(), "png");
    EXPECT_TRUE(dialog.startPath.endsWith(QLatin1String("/photo.png")));
}

TEST(SaveDialog, WideImagesLeaveOutFormatsThatCannotHoldThem)
{
    FileFormatManager registry;
    PixelPlane image = makePlane<quint8>(GrayLayout, -1, 70000, 1, std::vector<quint8>(70000, 1));
    SaveFileDialog dialog(nullptr, &registry, registry.FindFormat(QStringLiteral("png"), 1, 70000, true),
                          QString(), QString(), &image, MetaDataHandle(), QStringLiteral("Tests/FileOptions"), false);
    EXPECT_FALSE(dialog.filters.contains(QLatin1String("*.jpg")));
    EXPECT_FALSE(dialog.filters.contains(QLatin1String("*.tga")));
    EXPECT_TRUE(dialog.filters.contains(QLatin1String("*.png")));
    EXPECT_TRUE(dialog.filters.contains(QLatin1String("*.webp")));
}

TEST(SaveDialog, CancelAndATypedNameThroughTheSystemDialog)
{
    appStore();
    FileFormatManager registry;
    const PixelPlane image = makePlane<quint8>(RGBLayout, -1, 4, 4, std::vector<quint8>(48, 9));
    whenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(registry.GetSaveFileName(nullptr, QStringLiteral("/tmp/a.png"), image, MetaDataHandle(),
                                          QStringLiteral("Tests/FileOptions"), false));
    EXPECT_EQ(registry.LastError(), QStringLiteral("Canceled by user"));

    QTemporaryDir dir;
    const QString typed = dir.filePath(QStringLiteral("out.webp"));
    whenModal([&](QWidget* w) {
        auto* files = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(files);
        files->selectFile(typed);
        // Then the options dialog with the WebP panel: OK.
        whenModal([](QWidget* options) { press(options, QDialogButtonBox::Ok); }, true);
        static_cast<QDialog*>(files)->accept();
    });
    SaveOptionsPtr options = registry.GetSaveFileName(nullptr, dir.filePath(QStringLiteral("a.png")), image,
                                                      MetaDataHandle(), QStringLiteral("Tests/FileOptions"), false);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->filePath, typed);
    EXPECT_STREQ(options->format->DefaultExtension(), "webp");
    EXPECT_TRUE(options->panel) << "the WebP panel was shown";
}

TEST(SaveDialog, Gallery)
{
    appStore();
    ScopedLook look;
    QDir().mkpath(QStringLiteral(QORVA_TEST_OUTPUT_DIR));
    const auto shot = [](QWidget* w, const char* name) {
        EXPECT_TRUE(w->grab().save(QStringLiteral(QORVA_TEST_OUTPUT_DIR "/%1.png").arg(QLatin1String(name))));
    };
    FileFormatManager registry;
    PixelPlane image = rgbaPlane(8, 8);
    FileFormatBase* jpeg = registry.FindFormat(QStringLiteral("jpg"), 1, 8, true);
    ASSERT_TRUE(jpeg);
    whenModal([&](QWidget* box) {
        shot(box, "save-loss-warning");
        press(box, QDialogButtonBox::No);
    });
    SaveFileDialog dialog(nullptr, &registry, jpeg, QStringLiteral("/tmp"), QStringLiteral("photo.jpg"), &image,
                          MetaDataHandle(), QStringLiteral("Tests/FileOptions"), true);
    EXPECT_STREQ(dialog.format->DefaultExtension(), "jpg") << "No keeps the chosen format";

    FileSaveOptionsJpeg record(jpeg, 2, -1, CapProfile | CapMetadata, 0, QStringLiteral("Tests/FileOptions"), true);
    record.panel = createSavePanel(&record);
    whenModal([&](QWidget* options) {
        shot(options, "save-options-dialog");
        // The panel's title is not hidden under the frame's title band.
        EXPECT_GE(record.panel->geometry().top(), Qorva::GUI::FileOptionsDialog::BandHeight);
        press(options, QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(execSavePanel(nullptr, record.panel));
}

TEST(OpenDialog, FiltersAndStartPlaces)
{
    FileFormatManager registry;
    QTemporaryDir dir;
    LoadFileDialog missing(nullptr, &registry, QStringLiteral("/no/such/folder/x.png"), true, QString());
    EXPECT_EQ(missing.m_FilePath, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QString existing = dir.filePath(QStringLiteral("x.png"));
    LoadFileDialog there(nullptr, &registry, existing, true, QString());
    EXPECT_EQ(there.m_FilePath, existing);
    EXPECT_TRUE(there.m_FileFilters.startsWith(QLatin1String("Image types (*.png *.bmp *.jpg *.jpeg")))
        << qPrintable(there.m_FileFilters);
    EXPECT_TRUE(there.m_FileFilters.endsWith(QLatin1String(";;All files (*)")));
}

} // namespace
