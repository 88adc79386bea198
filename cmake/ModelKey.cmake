# The key and initialisation vector that the shipped model files are enciphered with (AES-256-CBC).
# The build passes them to the AI layer as the default of its model-key setting; a setting or the
# environment may replace them. They are never logged or shown.
set(QORVA_MODEL_KEY "aaafafa789afb9b6c7751c26ecba99c42d2d7369987682dbced203c053e91897" CACHE STRING "Model key (64 hex digits)")
set(QORVA_MODEL_IV "747d69510786e36e17d68fe1493b0645" CACHE STRING "Model initialisation vector (32 hex digits)")
