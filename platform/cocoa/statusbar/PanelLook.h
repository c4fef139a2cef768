#pragma once

// How a status item shows its image and title in a panel.
enum class PanelLook {
    // The panel shows no label: the title is drawn into the square icon.
    TextInIcon,
    // The panel shows the label beside the icon: the icon is the image, the label the title.
    Label,
};
