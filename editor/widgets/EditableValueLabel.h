#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A value label that opens a single-line editor on one click. The editor starts with
// `getEditText` (the value without its unit), fully selected; Tab and Shift+Tab commit the
// entry and then call `onTab` / `onShiftTab`, so a chain of labels can be walked from the
// keyboard. Message thread.
class EditableValueLabel : public juce::Label
{
public:
    EditableValueLabel();
    // Closes an open editor first: it draws with this label's look-and-feel member.
    ~EditableValueLabel() override;

    std::function<void()> onTab;
    std::function<void()> onShiftTab;
    std::function<juce::String()> getEditText;

    // The editor draws no outline of its own.
    class NoOutlineEditorLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}
    };

    // Tab never types a tab character: it is posted as a message, so the label commits the
    // text and moves on once the editor's key handling has returned.
    class TabAwareEditor : public juce::TextEditor
    {
    public:
        explicit TabAwareEditor (EditableValueLabel& ownerLabel) : owner (ownerLabel) {}

        bool keyPressed (const juce::KeyPress&) override;

    private:
        // Commits and moves on when the label still exists on delivery.
        struct TabKeyMessage : juce::MessageManager::MessageBase
        {
            TabKeyMessage (juce::Component& label, bool withShift) : owner (&label), shift (withShift) {}
            void messageCallback() override;

            juce::WeakReference<juce::Component> owner;
            bool shift;
        };

        EditableValueLabel& owner;
    };

protected:
    juce::TextEditor* createEditorComponent() override;
    void editorShown (juce::TextEditor*) override;

private:
    NoOutlineEditorLookAndFeel editorLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditableValueLabel)
};
