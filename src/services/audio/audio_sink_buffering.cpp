#include "services/audio/audio_sink_buffering.h"

#include <gst/gst.h>

namespace sonovela {

namespace {

bool isAudioSink(GObject *element)
{
    // Known once the audio library is loaded, which every audio sink's plugin does.
    const GType audioSink = g_type_from_name("GstAudioBaseSink");
    return audioSink != 0 && g_type_is_a(G_OBJECT_TYPE(element), audioSink);
}

// Values: the bin, then the element added to it.
gboolean lengthenAddedSinkBuffer(GSignalInvocationHint *, guint valueCount, const GValue *values, gpointer)
{
    if (valueCount >= 2) {
        GObject *element = G_OBJECT(g_value_get_object(&values[1]));
        if (element && isAudioSink(element)) {
            const auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(audioSinkBufferLength);
            g_object_set(element, "buffer-time", gint64(microseconds.count()), nullptr);
        }
    }
    return TRUE; // stay installed
}

} // namespace

void lengthenAudioSinkBuffers()
{
    static const bool installed = [] {
        if (!gst_init_check(nullptr, nullptr, nullptr))
            return false;
        g_signal_add_emission_hook(g_signal_lookup("element-added", GST_TYPE_BIN), 0, lengthenAddedSinkBuffer, nullptr, nullptr);
        return true;
    }();
    (void)installed;
}

} // namespace sonovela
