#include "editor/widgets/EditableValueLabel.h"

EditableValueLabel::EditableValueLabel() : juce::Label ({}, {}) {}

EditableValueLabel::~EditableValueLabel() { hideEditor (true); }

juce::TextEditor* EditableValueLabel::createEditorComponent()
{
    auto* textEditor = new TabAwareEditor (*this);
    textEditor->setMultiLine (false);
    textEditor->setJustification (getJustificationType());
    textEditor->setBorder (getBorderSize());
    textEditor->setFont (getFont());
    copyAllExplicitColoursTo (*textEditor);
    textEditor->setLookAndFeel (&editorLookAndFeel);

    const auto text = findColour (textWhenEditingColourId);
    const auto background = findColour (backgroundWhenEditingColourId);
    textEditor->setColour (juce::TextEditor::textColourId, text);
    textEditor->setColour (juce::TextEditor::backgroundColourId, background);
    textEditor->setColour (juce::TextEditor::highlightedTextColourId, text);
    textEditor->setColour (juce::TextEditor::highlightColourId, text.withAlpha ((juce::uint8) 0x4C));
    textEditor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    textEditor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    textEditor->setColour (juce::CaretComponent::caretColourId, text);
    textEditor->applyColourToAllText (text, true);
    return textEditor;
}

void EditableValueLabel::editorShown (juce::TextEditor* shownEditor)
{
    juce::Label::editorShown (shownEditor);

    if (getEditText != nullptr && shownEditor != nullptr)
    {
        shownEditor->setText (getEditText(), false);
        shownEditor->selectAll();
    }
}

bool EditableValueLabel::TabAwareEditor::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::tabKey)
    {
        (new TabKeyMessage (owner, key.getModifiers().isShiftDown()))->post();
        return true;
    }

    return juce::TextEditor::keyPressed (key);
}

void EditableValueLabel::TabAwareEditor::TabKeyMessage::messageCallback()
{
    auto* label = dynamic_cast<EditableValueLabel*> (owner.get());

    if (label == nullptr)
        return;

    label->hideEditor (false);

    // A copy: the feed may replace itself while it runs.
    const auto next = shift ? label->onShiftTab : label->onTab;

    if (next != nullptr)
        next();
}
