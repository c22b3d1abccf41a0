#include "services/multimedia/audio_sink_buffering.h"

// Types and macros only: the functions are looked up in the GObject library that Qt's GStreamer
// backend has loaded. Linking GStreamer into the app would load it, and the libraries it needs, at
// every start, also in runs that never play.
#include <glib-object.h>

#include <dlfcn.h>

#include <optional>

namespace sonovela {

namespace {

struct GObjectCalls {
    decltype(&g_type_from_name) typeFromName;
    decltype(&g_type_class_ref) typeClassRef;
    decltype(&g_type_is_a) typeIsA;
    decltype(&g_signal_lookup) signalLookup;
    decltype(&g_signal_add_emission_hook) addEmissionHook;
    decltype(&g_value_get_object) valueGetObject;
    decltype(&g_object_set) objectSet;
};

template<typename Function>
bool find(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// The calls, where the process has loaded GObject already; never loads it.
std::optional<GObjectCalls> loadedGObject()
{
    void *library = dlopen("libgobject-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return std::nullopt;
    GObjectCalls calls{};
    const bool complete = find(library, "g_type_from_name", calls.typeFromName)
                          && find(library, "g_type_class_ref", calls.typeClassRef) && find(library, "g_type_is_a", calls.typeIsA)
                          && find(library, "g_signal_lookup", calls.signalLookup)
                          && find(library, "g_signal_add_emission_hook", calls.addEmissionHook)
                          && find(library, "g_value_get_object", calls.valueGetObject)
                          && find(library, "g_object_set", calls.objectSet);
    return complete ? std::optional(calls) : std::nullopt;
}

// Set once, when the hook is installed; the hook runs on GStreamer's threads afterwards.
GObjectCalls gobject{};

// Values: the bin, then the element added to it.
gboolean lengthenAddedSinkBuffer(GSignalInvocationHint *, guint valueCount, const GValue *values, gpointer)
{
    if (valueCount < 2)
        return TRUE;
    auto *element = static_cast<GTypeInstance *>(gobject.valueGetObject(&values[1]));
    // Known once the audio library is loaded, which every audio sink's plugin does.
    const GType audioSink = gobject.typeFromName("GstAudioBaseSink");
    if (element && audioSink != 0 && gobject.typeIsA(G_TYPE_FROM_INSTANCE(element), audioSink)) {
        const auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(audioSinkBufferLength);
        gobject.objectSet(element, "buffer-time", gint64(microseconds.count()), nullptr);
    }
    return TRUE; // stay installed
}

bool installHook()
{
    const std::optional<GObjectCalls> calls = loadedGObject();
    if (!calls)
        return false;
    // Registered once GStreamer is initialised; zero means no GStreamer in this process.
    const GType bin = calls->typeFromName("GstBin");
    if (bin == 0)
        return false;
    gobject = *calls;
    gobject.typeClassRef(bin); // the signal exists once the class does; kept for the process
    gobject.addEmissionHook(gobject.signalLookup("element-added", bin), 0, lengthenAddedSinkBuffer, nullptr, nullptr);
    return true;
}

} // namespace

void lengthenAudioSinkBuffers()
{
    static bool installed = false;
    if (!installed)
        installed = installHook();
}

} // namespace sonovela
