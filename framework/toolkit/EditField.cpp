/*
 * Keeps an edit field's text, look and selection in step with either a single-line or a multi-line
 * Qt editor, chosen by MultiLine when the widget is made. User edits flow back into m_text through
 * lineEdited or textEdited, and both apply LimitText. Setters store their value, then push it
 * through mirrorText or mirrorLook. Selection properties read the live widget, converting Qt's
 * UTF-16 positions to framework character counts and back, and fall back to stored values when
 * there is no widget. Styled multi-line fields also read and set bold, italic and pixel size of
 * the selection, applied run by run.
 */
#include "EditField.h"

#include "FramedEditor.h"
#include "QtText.h"
#include "StringFunctions.h"
#include "WidgetLook.h"

#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <vector>

namespace fw {

namespace {

// Framework positions count characters; Qt's count UTF-16 units.
qsizetype toQtPosition(const QString& text, int32_t characters)
{
    qsizetype i = 0;
    for (int32_t n = 0; n < characters && i < text.size(); ++n)
        i += (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
    return i;
}

int32_t toCharacters(const QString& text, qsizetype position)
{
    int32_t n = 0;
    // Counts characters that start before position. A position inside a surrogate pair counts the
    // whole pair, so position 2 in "a😀b" gives 2.
    for (qsizetype i = 0; i < position && i < text.size(); ++n)
        i += (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
    return n;
}

int32_t characterCount(const QString& text)
{
    return toCharacters(text, text.size());
}

Qt::Alignment fieldAlignment(int32_t alignment)
{
    // 2 centres and 3 right-aligns. Every other value, including 0 and 1, aligns left.
    switch (alignment) {
    case 2: return Qt::AlignHCenter;
    case 3: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

} // namespace

EditField::EditField(const ClassInfo& cls) : RectControl(cls) {}

const PropertyTable& EditField::properties() const
{
    static const PropertyTable table = [] {
        PropertyTable t(&rectControlProperties());
        t.add("Text", &EditField::Text, &EditField::setText)
            .add("Border", &EditField::Border, &EditField::setBorder)
            .add("MultiLine", &EditField::MultiLine, &EditField::setMultiLine)
            .add("ScrollBarVertical", &EditField::ScrollBarVertical, &EditField::setScrollBarVertical)
            .add("ScrollBarHorizontal", &EditField::ScrollBarHorizontal, &EditField::setScrollBarHorizontal)
            .add("ReadOnly", &EditField::ReadOnly, &EditField::setReadOnly)
            .add("Password", &EditField::Password, &EditField::setPassword)
            .add("UseFocusRing", &EditField::UseFocusRing, &EditField::setUseFocusRing)
            .add("Styled", &EditField::Styled, &EditField::setStyled)
            .add("LimitText", &EditField::LimitText, &EditField::setLimitText)
            .add("Alignment", &EditField::Alignment, &EditField::setAlignment)
            .add("TextColor", &EditField::TextColor, &EditField::setTextColor)
            .add("BackColor", &EditField::BackColor, &EditField::setBackColor)
            .add("SelStart", &EditField::SelStart, &EditField::setSelStart)
            .add("SelLength", &EditField::SelLength, &EditField::setSelLength)
            .add("SelText", &EditField::SelText, &EditField::setSelText)
            .add("SelBold", &EditField::SelBold, &EditField::setSelBold)
            .add("SelItalic", &EditField::SelItalic, &EditField::setSelItalic)
            .add("SelTextSize", &EditField::SelTextSize, &EditField::setSelTextSize)
            .add("ScrollPosition", &EditField::ScrollPosition, &EditField::setScrollPosition);
        return t;
    }();
    return table;
}

QLineEdit* EditField::lineEdit() const
{
    // qobject_cast gives null for the other editor kind, so at most one of lineEdit and textEdit
    // is non-null.
    return qobject_cast<QLineEdit*>(widget());
}

QTextEdit* EditField::textEdit() const
{
    return qobject_cast<QTextEdit*>(widget());
}

QTextEdit* EditField::styledEdit() const
{
    // Styling calls reach the editor only when Styled is set and the field is multi-line;
    // otherwise they see null and do nothing.
    return m_styled ? textEdit() : nullptr;
}

QWidget* EditField::createWidget(QWidget* parent)
{
    // MultiLine is only read here, so changing it needs a new widget, which setMultiLine asks for.
    if (m_multiLine) {
        auto* text = new FramedEditor<QTextEdit>(parent);
        // Pasted rich text is inserted as plain text, so formatting comes only from the Sel
        // setters.
        text->setAcceptRichText(false);
        connectEdits(nullptr, text);
        return text;
    }
    auto* line = new FramedEditor<QLineEdit>(parent);
    connectEdits(line, nullptr);
    return line;
}

void EditField::connectEdits(QLineEdit* line, QTextEdit* text)
{
    // QLineEdit::textEdited is not emitted by setText, so mirrorText does not loop back here.
    if (line)
        QObject::connect(line, &QLineEdit::textEdited, connections(), [this](const QString& t) { lineEdited(t); });
    // QTextEdit::textChanged also fires for changes made from code, which is why mirrorText and
    // setSelText block its signals.
    if (text)
        QObject::connect(text, &QTextEdit::textChanged, connections(), [this] { textEdited(); });
}

void EditField::lineEdited(const QString& text)
{
    const String edited = fromDisplayText(text);
    // Only an edit that is over the limit and also longer than the stored text is refused, so
    // deleting from an over-long text still works. For example, with limit 5 and text "abcde",
    // typing "f" restores "abcde" and steps the cursor back one.
    if (m_limitText > 0 && characterCount(text) > m_limitText && Len(edited) > Len(m_text)) {
        const qsizetype cursor = lineEdit()->cursorPosition();
        lineEdit()->setText(toDisplayText(m_text));
        lineEdit()->setCursorPosition(std::max<qsizetype>(0, cursor - 1));
        return;
    }
    m_text = edited;
}

void EditField::textEdited()
{
    const QString text = textEdit()->toPlainText();
    const String edited = fromDisplayText(text);
    if (m_limitText > 0 && characterCount(text) > m_limitText && Len(edited) > Len(m_text)) {
        const QSignalBlocker quiet(textEdit());
        // Undo reverts the document's last edit step. Blocking signals stops the undo from
        // entering textEdited again.
        textEdit()->document()->undo();
        return;
    }
    m_text = edited;
}

void EditField::mirror()
{
    mirrorText();
    mirrorLook();
}

void EditField::mirrorText()
{
    // Blocked so that setPlainText's textChanged does not come back through textEdited.
    const QSignalBlocker quiet(widget());
    if (lineEdit())
        lineEdit()->setText(toDisplayText(m_text));
    else if (textEdit())
        textEdit()->setPlainText(toDisplayText(m_text));
}

void EditField::mirrorLook()
{
    if (QLineEdit* line = lineEdit()) {
        line->setReadOnly(m_readOnly);
        line->setEchoMode(m_password ? QLineEdit::Password : QLineEdit::Normal);
        line->setAlignment(fieldAlignment(m_alignment) | Qt::AlignVCenter);
    } else if (QTextEdit* text = textEdit()) {
        text->setReadOnly(m_readOnly);
        text->setVerticalScrollBarPolicy(m_scrollBarVertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        text->setHorizontalScrollBarPolicy(m_scrollBarHorizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        // With the horizontal scroll bar allowed, lines do not wrap; without it they wrap at the
        // widget width.
        text->setLineWrapMode(m_scrollBarHorizontal ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
        // Alignment is set on the document's default text option, so it applies to every paragraph
        // and not just the current one.
        QTextOption option = text->document()->defaultTextOption();
        option.setAlignment(fieldAlignment(m_alignment));
        text->document()->setDefaultTextOption(option);
    }
    // Border and focus ring exist only on framed editors; for any other widget the cast gives null
    // and they are skipped.
    if (auto* frame = dynamic_cast<FieldFrame*>(widget())) {
        frame->setBorder(m_border);
        frame->setFocusRing(m_useFocusRing);
    }
    if (widget()) {
        widget()->update();
        setForeground(*widget(), QPalette::Text, m_textColor);
        setForeground(*widget(), QPalette::Base, m_backColor);
    }
}

void EditField::setText(const String& value)
{
    if (!assignIfChanged(m_text, value))
        return;
    // New text resets the stored selection to an empty one at the start.
    m_selStart = m_selLength = 0;
    mirrorText();
}

void EditField::setMultiLine(bool value)
{
    // The editor kind changes, so the widget is rebuilt rather than mirrored.
    if (assignIfChanged(m_multiLine, value))
        recreateWidget();
}

void EditField::setBorder(bool value) { if (assignIfChanged(m_border, value)) mirrorLook(); }
void EditField::setScrollBarVertical(bool value) { if (assignIfChanged(m_scrollBarVertical, value)) mirrorLook(); }
void EditField::setScrollBarHorizontal(bool value) { if (assignIfChanged(m_scrollBarHorizontal, value)) mirrorLook(); }
void EditField::setReadOnly(bool value) { if (assignIfChanged(m_readOnly, value)) mirrorLook(); }
void EditField::setPassword(bool value) { if (assignIfChanged(m_password, value)) mirrorLook(); }
void EditField::setUseFocusRing(bool value) { if (assignIfChanged(m_useFocusRing, value)) mirrorLook(); }
// Nothing on screen depends on Styled, so it is stored without a mirror.
void EditField::setStyled(bool value) { m_styled = value; }
// Negative limits become 0, and 0 means no limit in the edit handlers.
void EditField::setLimitText(int32_t value) { m_limitText = std::max(0, value); }
void EditField::setAlignment(int32_t value) { if (assignIfChanged(m_alignment, value)) mirrorLook(); }
void EditField::setTextColor(Color value) { if (assignIfChanged(m_textColor, value)) mirrorLook(); }
void EditField::setBackColor(Color value) { if (assignIfChanged(m_backColor, value)) mirrorLook(); }

int32_t EditField::SelStart() const
{
    if (QLineEdit* line = lineEdit()) {
        // With nothing selected, the cursor position serves as the start.
        const qsizetype at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        return toCharacters(line->text(), at);
    }
    if (QTextEdit* text = textEdit())
        return toCharacters(text->toPlainText(), text->textCursor().selectionStart());
    return m_selStart;
}

int32_t EditField::SelLength() const
{
    if (QLineEdit* line = lineEdit())
        return line->hasSelectedText() ? characterCount(line->selectedText()) : 0;
    if (QTextEdit* text = textEdit()) {
        const QTextCursor c = text->textCursor();
        const QString plain = text->toPlainText();
        // Both ends are converted separately, so a selected surrogate pair counts as one
        // character.
        return toCharacters(plain, c.selectionEnd()) - toCharacters(plain, c.selectionStart());
    }
    return m_selLength;
}

void EditField::setSelStart(int32_t value)
{
    select(value, 0);
}

void EditField::setSelLength(int32_t value)
{
    // Keeps the current start, read live from the widget when there is one, and changes only the
    // length.
    select(SelStart(), value);
}

void EditField::select(int32_t start, int32_t length)
{
    // Start is clamped to 0..Len(m_text) and length to what remains after the start. For example,
    // with a Len of 10, select(8, 5) gives start 8 and length 2.
    const int32_t total = Len(m_text);
    m_selStart = std::clamp(start, 0, total);
    m_selLength = std::clamp(length, 0, total - m_selStart);
    if (QLineEdit* line = lineEdit()) {
        const QString text = line->text();
        const qsizetype from = toQtPosition(text, m_selStart);
        line->setSelection(int(from), int(toQtPosition(text, m_selStart + m_selLength) - from));
        if (m_selLength == 0)
            line->setCursorPosition(int(from));
    } else if (QTextEdit* edit = textEdit()) {
        const QString text = edit->toPlainText();
        QTextCursor c = edit->textCursor();
        // The second setPosition keeps the anchor, which selects from start to end. The cursor is
        // a copy, so it must be set back on the editor.
        c.setPosition(int(toQtPosition(text, m_selStart)));
        c.setPosition(int(toQtPosition(text, m_selStart + m_selLength)), QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
    }
}

String EditField::SelText() const
{
    if (QLineEdit* line = lineEdit())
        return fromDisplayText(line->selectedText());
    if (QTextEdit* text = textEdit())
        return fromDisplayText(text->textCursor().selectedText());
    return String();
}

void EditField::setSelText(const String& value)
{
    if (QLineEdit* line = lineEdit()) {
        // insert replaces the selection, or inserts at the cursor when nothing is selected. m_text
        // is then re-read from the whole line.
        line->insert(toDisplayText(value));
        m_text = fromDisplayText(line->text());
    } else if (QTextEdit* text = textEdit()) {
        // Blocked, so this insertion skips textEdited and its LimitText check; m_text is updated
        // directly below.
        const QSignalBlocker quiet(text);
        QTextCursor c = text->textCursor();
        c.insertText(toDisplayText(value));
        text->setTextCursor(c);
        m_text = fromDisplayText(text->toPlainText());
    }
}

namespace {

// Calls `visit` for each run of one character format inside [from, to), with the run's part
// that lies inside; stops when it returns false.
bool forEachRun(QTextDocument& document, int from, int to,
                const std::function<bool(const QTextFragment&, int start, int end)>& visit)
{
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start < end && !visit(fragment, start, end))
                return false;
        }
    }
    // Returns false only when visit stopped the walk.
    return true;
}

} // namespace

void EditField::restyleSelection(const std::function<void(QTextCharFormat&)>& change)
{
    QTextEdit* edit = styledEdit();
    if (!edit)
        return;
    const QTextCursor selection = edit->textCursor();
    // With nothing selected, the change goes to the typing format, so the next typed characters
    // carry it.
    if (!selection.hasSelection()) {
        QTextCharFormat format = edit->currentCharFormat();
        change(format);
        edit->setCurrentCharFormat(format);
        return;
    }
    QTextDocument& document = *edit->document();
    // Each run is restyled on its own, so that a change removes only what it names (a size back
    // to the field's own size) and keeps the rest of each run's format. The runs are gathered
    // first: restyling merges and splits the document's fragments.
    struct Run {
        int start, end;
        QTextCharFormat format;
    };
    std::vector<Run> runs;
    forEachRun(document, selection.selectionStart(), selection.selectionEnd(),
               [&](const QTextFragment& fragment, int start, int end) {
                   runs.push_back({start, end, fragment.charFormat()});
                   return true;
               });
    const QSignalBlocker quiet(edit);
    for (Run& r : runs) {
        QTextCursor run(&document);
        run.setPosition(r.start);
        run.setPosition(r.end, QTextCursor::KeepAnchor);
        // Each run gets its own changed format set whole, which replaces that run's format rather
        // than merging into it.
        change(r.format);
        run.setCharFormat(r.format);
    }
}

bool EditField::selectionAll(const std::function<bool(const QTextCharFormat&)>& test) const
{
    QTextEdit* edit = styledEdit();
    if (!edit)
        return false;
    const QTextCursor selection = edit->textCursor();
    // With nothing selected, the typing format alone decides the answer.
    if (!selection.hasSelection())
        return test(edit->currentCharFormat());
    return forEachRun(*edit->document(), selection.selectionStart(), selection.selectionEnd(),
                      [&](const QTextFragment& fragment, int, int) { return test(fragment.charFormat()); });
}

bool EditField::SelBold() const
{
    // Bold means a weight of at least QFont::Bold, so heavier weights count too; every run must
    // pass.
    return selectionAll([](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; });
}

void EditField::setSelBold(bool value)
{
    restyleSelection([value](QTextCharFormat& f) { f.setFontWeight(value ? QFont::Bold : QFont::Normal); });
}

bool EditField::SelItalic() const
{
    return selectionAll([](const QTextCharFormat& f) { return f.fontItalic(); });
}

void EditField::setSelItalic(bool value)
{
    restyleSelection([value](QTextCharFormat& f) { f.setFontItalic(value); });
}

int32_t EditField::SelTextSize() const
{
    // -1 means no size seen yet. The first run sets it and later runs must match, and a run
    // without a pixel size counts as 0. Runs of 14 and 14 give 14; runs of 14 and 12, or any
    // unsized run, give 0.
    int32_t size = -1;
    const bool uniform = selectionAll([&size](const QTextCharFormat& f) {
        const int32_t s = f.hasProperty(QTextFormat::FontPixelSize) ? f.intProperty(QTextFormat::FontPixelSize) : 0;
        if (size < 0)
            size = s;
        return s == size;
    });
    return uniform && size > 0 ? size : 0;
}

void EditField::setSelTextSize(int32_t value)
{
    restyleSelection([value](QTextCharFormat& f) {
        // Point size is cleared first, so a pixel size is the only size the run keeps. A value of
        // 0 or less removes both.
        f.clearProperty(QTextFormat::FontPointSize);
        if (value > 0)
            f.setProperty(QTextFormat::FontPixelSize, value);
        else
            f.clearProperty(QTextFormat::FontPixelSize);
    });
}

int32_t EditField::ScrollPosition() const
{
    QTextEdit* edit = textEdit();
    // Gives the number of the block at the viewport's top-left corner; single-line fields always
    // report 0.
    return edit ? edit->cursorForPosition(QPoint(0, 0)).blockNumber() : 0;
}

void EditField::setScrollPosition(int32_t value)
{
    QTextEdit* edit = textEdit();
    if (!edit)
        return;
    const QTextBlock block = edit->document()->findBlockByNumber(std::max(0, value));
    // Scrolls so that the block's top edge is at the top of the viewport. Negative values, 0 and
    // numbers past the last block all scroll to the top.
    const qreal top = block.isValid() && value > 0
        ? edit->document()->documentLayout()->blockBoundingRect(block).top() : 0;
    edit->verticalScrollBar()->setValue(int(top));
}

} // namespace fw
