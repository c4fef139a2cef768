/*
 * A folder chooser whose ShowModal asks, in this order, the process-wide test hook, then the
 * offscreen check, and only then shows Qt's own folder dialog. The title, captions and initial
 * folder are read only by that dialog.
 */
#include "SelectFolderDialog.h"

#include "FolderItem.h"
#include "GuiSession.h"
#include "QtText.h"

#include <QDir>
#include <QFileDialog>

#include <cstdio>

namespace fw {

namespace {

// A single hook shared by every dialog; an empty function means no hook.
SelectFolderDialog::Answer& testAnswer()
{
    static SelectFolderDialog::Answer answer;
    return answer;
}

} // namespace

SelectFolderDialog::SelectFolderDialog() = default;
SelectFolderDialog::~SelectFolderDialog() = default;

Ref<FolderItem> SelectFolderDialog::InitialDirectory() const
{
    return m_initialDirectory;
}

void SelectFolderDialog::setInitialDirectory(Ref<FolderItem> value)
{
    m_initialDirectory = std::move(value);
}

SelectFolderDialog::Answer SelectFolderDialog::setTestAnswer(Answer answer)
{
    // Hands back the earlier hook, so a test can put it back when it is done.
    return std::exchange(testAnswer(), std::move(answer));
}

Ref<FolderItem> SelectFolderDialog::ShowModal()
{
    // The hook answers before GuiSession::ensure, so a hooked call never reaches the GUI session.
    if (testAnswer())
        return testAnswer()(*this);
    GuiSession::ensure();
    if (GuiSession::isOffscreen()) {
        std::fprintf(stderr, "toolkit: no folder dialog on the offscreen platform; taken as cancelled\n");
        return nullptr;
    }
    return runDialog();
}

Ref<FolderItem> SelectFolderDialog::runDialog()
{
    // Where the initial folder does not exist, the dialog starts in the home folder.
    QString start = QDir::homePath();
    // A folder that is not a directory falls back to the home folder.
    if (m_initialDirectory && m_initialDirectory->Directory())
        start = QString::fromStdString(m_initialDirectory->posixPath());
    QFileDialog dialog(nullptr, toQString(m_title), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // An empty caption or prompt keeps Qt's default label.
    if (!m_actionButtonCaption.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, toQString(m_actionButtonCaption));
    if (!m_promptText.isEmpty())
        dialog.setLabelText(QFileDialog::FileName, toQString(m_promptText));
    // Both a cancel and an empty selection give nil; otherwise the first selected path is used.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return nullptr;
    return FolderItem::fromPosixPath(dialog.selectedFiles().first().toStdString());
}

} // namespace fw
