#pragma once

#include "Color.h"
#include "RectControl.h"

#include <functional>

class QLineEdit;
class QTextCharFormat;
class QTextEdit;

namespace fw {

// A text field: one line (a QLineEdit) or several (a QTextEdit, which also holds styled text).
// Positions (SelStart, SelLength) count characters from 0. The Sel* style members work on a
// Styled field of several lines and change nothing elsewhere. LimitText limits what the user
// types, never what the program sets. Alignment: 0 default, 1 left, 2 centre, 3 right.
// SelTextSize 0 stands for the field's own size. ScrollPosition is the paragraph at the top.
class EditField : public RectControl {
public:
    explicit EditField(const ClassInfo& cls);

    const String& Text() const { return m_text; }
    void setText(const String& value);
    bool Border() const { return m_border; }
    void setBorder(bool value);
    bool MultiLine() const { return m_multiLine; }
    void setMultiLine(bool value);
    bool ScrollBarVertical() const { return m_scrollBarVertical; }
    void setScrollBarVertical(bool value);
    bool ScrollBarHorizontal() const { return m_scrollBarHorizontal; }
    void setScrollBarHorizontal(bool value);
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool value);
    bool Password() const { return m_password; }
    void setPassword(bool value);
    bool UseFocusRing() const { return m_useFocusRing; }
    void setUseFocusRing(bool value);
    bool Styled() const { return m_styled; }
    void setStyled(bool value);
    int32_t LimitText() const { return m_limitText; }
    void setLimitText(int32_t value);
    int32_t Alignment() const { return m_alignment; }
    void setAlignment(int32_t value);
    Color TextColor() const { return m_textColor; }
    void setTextColor(Color value);
    Color BackColor() const { return m_backColor; }
    void setBackColor(Color value);

    int32_t SelStart() const;
    void setSelStart(int32_t value);
    int32_t SelLength() const;
    void setSelLength(int32_t value);
    String SelText() const;
    void setSelText(const String& value);
    bool SelBold() const;
    void setSelBold(bool value);
    bool SelItalic() const;
    void setSelItalic(bool value);
    int32_t SelTextSize() const;
    void setSelTextSize(int32_t value);
    int32_t ScrollPosition() const;
    void setScrollPosition(int32_t value);

    const PropertyTable& properties() const override;

protected:
    QWidget* createWidget(QWidget* parent) override;
    void mirror() override;

private:
    QLineEdit* lineEdit() const;
    QTextEdit* textEdit() const;
    QTextEdit* styledEdit() const;
    void connectEdits(QLineEdit* line, QTextEdit* text);
    void lineEdited(const QString& text);
    void textEdited();
    void mirrorText();
    void mirrorLook();
    void select(int32_t start, int32_t length);
    void restyleSelection(const std::function<void(QTextCharFormat&)>& change);
    bool selectionAll(const std::function<bool(const QTextCharFormat&)>& test) const;

    String m_text;
    int32_t m_selStart = 0;
    int32_t m_selLength = 0;
    bool m_border = true;
    bool m_multiLine = false;
    bool m_scrollBarVertical = true;
    bool m_scrollBarHorizontal = false;
    bool m_readOnly = false;
    bool m_password = false;
    bool m_useFocusRing = true;
    bool m_styled = false;
    int32_t m_limitText = 0;
    int32_t m_alignment = 0;
    Color m_textColor;
    Color m_backColor = Color::fromRgb(0xFFFFFF);
};

} // namespace fw
