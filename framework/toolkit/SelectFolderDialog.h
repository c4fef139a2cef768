#pragma once

#include "Ref.h"
#include "String.h"

#include <functional>

namespace fw {

class FolderItem;

// The framework's modal folder chooser. ShowModal returns the chosen folder, or nil when the
// user cancels. Tests answer it through a hook; on the offscreen platform without a hook, where
// nobody could answer, it returns nil at once. Main thread only.
class SelectFolderDialog {
public:
    SelectFolderDialog();
    ~SelectFolderDialog();

    const String& ActionButtonCaption() const { return m_actionButtonCaption; }
    void setActionButtonCaption(const String& value) { m_actionButtonCaption = value; }
    const String& Title() const { return m_title; }
    void setTitle(const String& value) { m_title = value; }
    const String& PromptText() const { return m_promptText; }
    void setPromptText(const String& value) { m_promptText = value; }
    Ref<FolderItem> InitialDirectory() const;
    void setInitialDirectory(Ref<FolderItem> value);

    Ref<FolderItem> ShowModal();

    // Answers every dialog instead of the user; an empty hook removes it. Returns the one it
    // replaces.
    using Answer = std::function<Ref<FolderItem>(const SelectFolderDialog&)>;
    static Answer setTestAnswer(Answer answer);

private:
    Ref<FolderItem> runDialog();

    String m_actionButtonCaption;
    String m_title;
    String m_promptText;
    Ref<FolderItem> m_initialDirectory;
};

} // namespace fw
