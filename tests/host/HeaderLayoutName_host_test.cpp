// The layout name in the header of the built VST3's editor, open in a real window (under Xvfb:
// tests/host/with_display.sh) on the bus layout its host gave it: "5.1" on a 5.1 bus, "7.1.4" on
// a 7.1.4 bus, "STEREO" on a stereo one. The editor is drawn by the plug-in's own copy of JUCE,
// so the test reads it as a user does, from the screen: it takes the window's screenshot,
// finds the header's layout name where the three editors differ, and reads it by matching
// renderings of every name the header can show in the plug-in's own typefaces, sized on the
// stereo editor's "STEREO". (The LV2 declares two ports in its description, so no LV2 host can
// give it another layout.)
#include "tests/host/BuiltPlugins.h"
#include "tests/host/HostedFormat.h"
#include "tests/support/SnapshotFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace
{
using Instance = HostedFormat::Instance;

const juce::StringArray everyLayoutName { "MONO", "STEREO", "LCR", "QUAD", "5.1", "7.1",
                                          "5.1.2", "5.1.4", "7.1.2", "7.1.4", "9.1.6" };
constexpr int headerBand = 60; // the top of the editor: its header, nothing that a layout changes but the name

void dispatchFor (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

// The plug-in's typefaces, as the source tree holds them.
std::vector<juce::Typeface::Ptr> productTypefaces()
{
    std::vector<juce::Typeface::Ptr> faces;
    for (const auto& file : juce::File (V19_SOURCE_DIR "/resources").findChildFiles (juce::File::findFiles, false, "*.ttf"))
    {
        juce::MemoryBlock data;
        if (file.loadFileAsData (data))
            if (auto face = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize()))
                faces.push_back (face);
    }
    return faces;
}

// Luminance, 0..1.
struct Grey
{
    int width = 0, height = 0;
    std::vector<float> values;

    Grey() = default;
    Grey (const juce::Image& image, juce::Rectangle<int> area)
        : width (area.getWidth()), height (area.getHeight()), values ((size_t) (width * height))
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto c = pixels.getPixelColour (area.getX() + x, area.getY() + y);
                at (x, y) = (0.299f * c.getFloatRed() + 0.587f * c.getFloatGreen() + 0.114f * c.getFloatBlue());
            }
    }

    float& at (int x, int y) { return values[(size_t) (y * width + x)]; }
    float get (int x, int y, float outside) const
    {
        return x < 0 || y < 0 || x >= width || y >= height ? outside : values[(size_t) (y * width + x)];
    }

    float background() const
    {
        auto sorted = values;
        std::nth_element (sorted.begin(), sorted.begin() + (long) sorted.size() / 2, sorted.end());
        return sorted[sorted.size() / 2];
    }

    // The box around the pixels clearly brighter than the background.
    juce::Rectangle<int> ink() const
    {
        const auto floor = background();
        const auto peak = *std::max_element (values.begin(), values.end());
        const auto threshold = floor + 0.35f * (peak - floor);
        juce::Rectangle<int> box;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (values[(size_t) (y * width + x)] > threshold)
                    box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });
        return box;
    }
};

// `text` in white on black, in `face` at `height`, with room around it.
Grey render (const juce::Typeface::Ptr& face, float height, const juce::String& text)
{
    juce::Font font (face);
    font.setHeight (height);
    const int width = juce::roundToInt (font.getStringWidthFloat (text)) + 16;
    const int rows = juce::roundToInt (height) + 16;
    juce::Image image (juce::Image::RGB, width, rows, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawText (text, 8, 0, width - 16, rows, juce::Justification::centredLeft, false);
    }
    return Grey (image, image.getBounds());
}

// How alike a shown text and a rendered one are, with their ink aligned (at best over a pixel
// either way): the normalised correlation over both inks' extent, 1 for the same picture.
float likeness (const Grey& shown, const Grey& rendered)
{
    const auto a = shown.ink(), b = rendered.ink();
    if (a.isEmpty() || b.isEmpty())
        return -1.0f;

    const auto shownFloor = shown.background();
    const int w = std::max (a.getWidth(), b.getWidth()) + 2, h = std::max (a.getHeight(), b.getHeight()) + 2;
    float best = -1.0f;

    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            std::vector<float> p, q;
            for (int y = -1; y < h - 1; ++y)
                for (int x = -1; x < w - 1; ++x)
                {
                    p.push_back (shown.get (a.getX() + x, a.getY() + y, shownFloor));
                    q.push_back (rendered.get (b.getX() + x + dx, b.getY() + y + dy, 0.0f));
                }

            const auto mean = [] (const std::vector<float>& v) { return std::accumulate (v.begin(), v.end(), 0.0f) / (float) v.size(); };
            const float mp = mean (p), mq = mean (q);
            float pq = 0.0f, pp = 0.0f, qq = 0.0f;
            for (size_t i = 0; i < p.size(); ++i)
            {
                pq += (p[i] - mp) * (q[i] - mq);
                pp += (p[i] - mp) * (p[i] - mp);
                qq += (q[i] - mq) * (q[i] - mq);
            }
            if (pp > 0.0f && qq > 0.0f)
                best = std::max (best, pq / std::sqrt (pp * qq));
        }

    return best;
}

struct Reading
{
    juce::String name;
    float likeness = -1.0f;
    juce::String scores; // every candidate's, for the failure message
};

class HeaderLayoutName : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
            << "these tests need a display: run them through tests/host/with_display.sh";
        juce::ChildProcess probe;
        if (! probe.start (juce::StringArray { "import", "-version" }) || ! probe.waitForProcessToFinish (10000))
            GTEST_SKIP() << "ImageMagick's import is not installed (tools/install-deps.sh)";
        hosted.load (true);
    }

    // The editor of a new instance on `layout`, after a few blocks and its polls, as the screen
    // shows it.
    juce::Image editorOn (const juce::AudioChannelSet& layout)
    {
        juce::String error;
        Instance instance = hosted.formats.createPluginInstance (hosted.description, builtPlugins::sampleRate,
                                                                 builtPlugins::blockSize, error);
        if (instance == nullptr)
        {
            ADD_FAILURE() << error;
            return {};
        }

        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (layout);
        buses.outputBuses.add (layout);
        if (! instance->setBusesLayout (buses))
        {
            ADD_FAILURE() << "the VST3 refused " << layout.getDescription();
            return {};
        }
        instance->prepareToPlay (builtPlugins::sampleRate, builtPlugins::blockSize);

        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditor());
        juce::DocumentWindow window ("V19 Zelna layout name", juce::Colours::black, 0, true);
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (40, 40);
        window.setVisible (true);

        juce::AudioBuffer<float> buffer (instance->getTotalNumInputChannels(), builtPlugins::blockSize);
        juce::MidiBuffer midi;
        for (int block = 0; block < 20; ++block)
        {
            builtPlugins::fillSine (buffer, block * builtPlugins::blockSize, 0.1f);
            instance->processBlock (buffer, midi);
            dispatchFor (10);
        }
        dispatchFor (400); // the loudness panel's polls, 50 ms apart, bring the layout name

        const auto shot = screenshot (window);
        const auto area = window.getLocalArea (editor.get(), editor->getLocalBounds());
        window.clearContentComponent();
        editor.reset();
        instance->releaseResources();
        return shot.isValid() ? shot.getClippedImage (area).createCopy() : juce::Image();
    }

    static juce::Image screenshot (juce::Component& window)
    {
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getNonexistentChildFile ("v19-window", ".png");
        juce::ChildProcess import;
        const auto id = juce::String ((juce::pointer_sized_uint) window.getWindowHandle());
        if (! import.start (juce::StringArray { "import", "-window", id, file.getFullPathName() })
            || ! import.waitForProcessToFinish (20000) || import.getExitCode() != 0)
        {
            ADD_FAILURE() << "import failed: " << import.readAllProcessOutput();
            return {};
        }
        auto image = juce::ImageFileFormat::loadFrom (file);
        file.deleteFile();
        return image;
    }

    // Which of every layout name the header shows in `shown`, in the calibrated face and size.
    Reading read (const Grey& shown) const
    {
        Reading reading;
        for (const auto& name : everyLayoutName)
        {
            const auto score = likeness (shown, render (face, height, name));
            reading.scores << name << " " << juce::String (score, 3) << ", ";
            if (score > reading.likeness)
            {
                reading.likeness = score;
                reading.name = name;
            }
        }
        return reading;
    }

    // The face and size in which `shown` best matches "STEREO".
    float calibrate (const Grey& shown)
    {
        float best = -1.0f;
        for (const auto& candidate : productTypefaces())
            for (float h = 6.0f; h <= 24.0f; h += 0.25f)
                if (const auto score = likeness (shown, render (candidate, h, "STEREO")); score > best)
                {
                    best = score;
                    face = candidate;
                    height = h;
                }
        return best;
    }

    static void keepForPeople (const juce::Image& image, const juce::String& name)
    {
        EXPECT_TRUE (writeSnapshot (image, name)) << name;
    }

    HostedFormat hosted;
    juce::Typeface::Ptr face;
    float height = 0.0f;
};
} // namespace

TEST_F (HeaderLayoutName, TheVst3EditorShowsTheLayoutItsHostGaveIt)
{
    const std::vector<std::pair<juce::String, juce::AudioChannelSet>> layouts {
        { "STEREO", juce::AudioChannelSet::stereo() },
        { "5.1", juce::AudioChannelSet::create5point1() },
        { "7.1.4", juce::AudioChannelSet::create7point1point4() },
    };

    std::vector<juce::Image> editors;
    for (const auto& [name, layout] : layouts)
    {
        editors.push_back (editorOn (layout));
        ASSERT_TRUE (editors.back().isValid()) << name;
        ASSERT_GE (editors.back().getHeight(), headerBand) << name;
        keepForPeople (editors.back(), "host-vst3-editor-" + name);
    }

    // Where the three headers differ: the layout name, whatever it reads.
    juce::Rectangle<int> name;
    const auto band = juce::Rectangle<int> (0, 0, editors.front().getWidth(), headerBand);
    const Grey first (editors.front(), band);
    for (size_t i = 1; i < editors.size(); ++i)
    {
        const Grey other (editors[i], band);
        for (int y = 0; y < band.getHeight(); ++y)
            for (int x = 0; x < band.getWidth(); ++x)
                if (std::abs (first.get (x, y, 0.0f) - other.get (x, y, 0.0f)) > 0.02f)
                    name = name.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : name.getUnion ({ x, y, 1, 1 });
    }
    ASSERT_FALSE (name.isEmpty()) << "the three headers look the same";
    name = name.expanded (3).getIntersection (band);
    ASSERT_LT (name.getWidth(), 120) << "more than the layout name differs";

    const auto calibration = calibrate (Grey (editors.front(), name));
    ASSERT_GT (calibration, 0.8f) << "the stereo editor's header does not read \"STEREO\"";

    for (size_t i = 0; i < layouts.size(); ++i)
    {
        keepForPeople (editors[i].getClippedImage (name).rescaled (name.getWidth() * 4, name.getHeight() * 4,
                                                                   juce::Graphics::lowResamplingQuality),
                       "host-vst3-header-" + layouts[i].first);
        const auto reading = read (Grey (editors[i], name));
        EXPECT_EQ (reading.name, layouts[i].first)
            << "on " << layouts[i].second.getDescription() << ": " << reading.scores;
        EXPECT_GT (reading.likeness, 0.8f) << layouts[i].first << ": " << reading.scores;
    }
}
