# The Video Poker sheet, hit map, cursor and icon, laid out from VP/table/TableLayout.h.
casino_add_module_art(NAME vp
    MAIN vp/SheetMain.cpp
    SOURCES vp/HitMap.cpp vp/SheetPainter.cpp vp/CabinetPainter.cpp vp/BoardPainter.cpp
    OUTPUTS games/VP/res/Data.bmp games/VP/res/BtnData.bmp games/VP/res/Cursor106.png
            games/VP/res/Cursor106.hot games/VP/res/Icon135.png
    PREVIEW VpData-preview.png
    COMMENT "Painting the Video Poker sheet, hit map, cursor and icon")

# The machine's sounds, synthesised beside the table's.
add_executable(casino-sfx-vp vp/SoundMain.cpp vp/VpSounds.cpp)
target_link_libraries(casino-sfx-vp PRIVATE casino_sound casino_asset_files casino_warnings)
set(VP_WAV_DIR ${CASINO_DATA_DIR}/games/wav)
set(VP_SOUND_OUTPUTS ${VP_WAV_DIR}/VpBtn.wav ${VP_WAV_DIR}/Hold.wav ${VP_WAV_DIR}/FlipCard.wav
    ${VP_WAV_DIR}/CoinIn.wav ${VP_WAV_DIR}/CashOut.wav ${VP_WAV_DIR}/dmy.wav)
casino_generate(casino-sfx-vp "Synthesising the Video Poker machine's sounds"
    ARGS ${VP_WAV_DIR} OUTPUTS ${VP_SOUND_OUTPUTS})
add_custom_target(casino_sfx_vp_files DEPENDS ${VP_SOUND_OUTPUTS})
set_property(GLOBAL APPEND PROPERTY CASINO_MODULE_ART_TARGETS casino_sfx_vp_files)
