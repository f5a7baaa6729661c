# The Cashier's icon; its screen's art comes with the Cashier itself.
casino_add_module_art(NAME cash
    MAIN cash/IconMain.cpp
    OUTPUTS games/Cash/res/Icon101.png
    COMMENT "Painting the Cashier's icon")
