// Embeds the movies of exported pages where the page script calls these.

// A Flash movie cannot play in a present-day browser: the page offers its file.
function EmbedFlashObject(file, width, height) {
    var name = file.substring(file.lastIndexOf('/') + 1);
    document.write('<a href="' + encodeURI(file) + '">' +
                   name.replace(/&/g, '&amp;').replace(/</g, '&lt;') + '</a>');
}

// A video plays in the browser's own player; sizes below 1 leave the player its own.
function EmbedVideoObject(file, width, height) {
    var size = '';
    if (width > 0)
        size += ' width="' + width + '"';
    if (height > 0)
        size += ' height="' + height + '"';
    document.write('<video controls' + size + ' src="' + encodeURI(file) + '"></video>');
}
