#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A window without a window system, for measuring what an editor asks of the screen: every
// repaint request that reaches the window is counted, and at each frame of a 60 Hz clock (the
// pace at which JUCE's own Linux windows paint) the accumulated dirty region is painted into
// an image, as a real window would paint it. Message thread only.
class CountingPeer final : public juce::ComponentPeer,
                           private juce::Timer
{
public:
    CountingPeer (juce::Component& owner, int flags)
        : ComponentPeer (owner, flags),
          canvas (juce::Image::ARGB, juce::jmax (1, owner.getWidth()), juce::jmax (1, owner.getHeight()), true)
    {
        startTimerHz (60);
    }

    ~CountingPeer() override { stopTimer(); }

    struct Counts
    {
        int64_t repaintRequests = 0; // calls of repaint() that reached the window
        int64_t frames = 0;          // frames that had something to paint
        int64_t paintedPixels = 0;   // the area those frames painted
    };

    const Counts& getCounts() const { return counts; }
    void resetCounts() { counts = {}; }

    void repaint (const juce::Rectangle<int>& area) override
    {
        ++counts.repaintRequests;
        dirty.add (area.getIntersection (component.getLocalBounds()));
    }

    void performAnyPendingRepaintsNow() override { paintDirtyRegion(); }

    // Window-system calls with nothing behind them.
    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override
    {
        bounds = newBounds;
        handleMovedOrResized();
    }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    using ComponentPeer::localToGlobal;
    using ComponentPeer::globalToLocal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }

private:
    void timerCallback() override { paintDirtyRegion(); }

    void paintDirtyRegion()
    {
        if (dirty.isEmpty())
            return;

        if (canvas.getWidth() != component.getWidth() || canvas.getHeight() != component.getHeight())
            canvas = juce::Image (juce::Image::ARGB, juce::jmax (1, component.getWidth()),
                                  juce::jmax (1, component.getHeight()), true);

        ++counts.frames;
        for (const auto& area : dirty)
            counts.paintedPixels += (int64_t) area.getWidth() * area.getHeight();

        juce::LowLevelGraphicsSoftwareRenderer context (canvas);
        context.clipToRectangleList (dirty);
        dirty.clear();
        handlePaint (context);
    }

    juce::Rectangle<int> bounds;
    juce::RectangleList<int> dirty;
    juce::Image canvas;
    Counts counts;
};

// A top-level holder whose window is a CountingPeer: the editor goes inside it, as it goes
// inside a host's window.
class CountingWindow final : public juce::Component
{
public:
    explicit CountingWindow (juce::Component& content)
    {
        setOpaque (true);
        addAndMakeVisible (content);
        setSize (content.getWidth(), content.getHeight());
        addToDesktop (0);
        setVisible (true);
    }

    ~CountingWindow() override
    {
        removeFromDesktop();
        removeAllChildren(); // the content belongs to the caller
    }

    CountingPeer& getCountingPeer() { return *static_cast<CountingPeer*> (getPeer()); }

private:
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new CountingPeer (*this, styleFlags); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};
