#!/bin/sh
# TakeExtract.sh: packages a capture extract, run by the capture thread from the program's
# folder (Bin) with five variables:
#   EXTRACT_FOLDER_NAME    the extract's working folder in ../Extract
#   EXTRACT_JAR_FILE       the archive to make in ../Extract
#   INCLUDE_BACKUP_FILES   TRUE: add ../Capture/$EXTRACT_BACKUP_FOLDER (the previous run)
#   EXTRACT_BACKUP_FOLDER  that folder's name
#   EXTRACT_FORCE_ALL      TRUE: add all of ../Capture
# It writes the archive under a temporary name and renames it, so that the archive never
# appears half written. When it cannot make it, it leaves ../Extract/Extract.log.
extract=../Extract
log="$extract/Extract.log"

fail() {
  printf '%s\n' "$1" > "$log"
  exit 1
}

case "$EXTRACT_FOLDER_NAME$EXTRACT_JAR_FILE$EXTRACT_BACKUP_FOLDER" in
  */*|*..*) fail "Refusing names with a path: '$EXTRACT_FOLDER_NAME' '$EXTRACT_JAR_FILE' '$EXTRACT_BACKUP_FOLDER'" ;;
esac
[ -n "$EXTRACT_FOLDER_NAME" ] && [ -n "$EXTRACT_JAR_FILE" ] || fail "EXTRACT_FOLDER_NAME and EXTRACT_JAR_FILE must be set"
[ -d "$extract/$EXTRACT_FOLDER_NAME" ] || fail "No extract folder $extract/$EXTRACT_FOLDER_NAME"
command -v zip >/dev/null 2>&1 || fail "zip is not installed"

partial="$extract/.$EXTRACT_JAR_FILE.partial"
rm -f "$partial"
(cd "$extract" && zip -q -r "$(basename "$partial")" "$EXTRACT_FOLDER_NAME") || fail "Cannot archive $EXTRACT_FOLDER_NAME"
if [ "$INCLUDE_BACKUP_FILES" = "TRUE" ] && [ -n "$EXTRACT_BACKUP_FOLDER" ] && [ -d "../Capture/$EXTRACT_BACKUP_FOLDER" ]; then
  (cd ../Capture && zip -q -r "../Extract/$(basename "$partial")" "$EXTRACT_BACKUP_FOLDER") ||
    fail "Cannot archive the backup folder $EXTRACT_BACKUP_FOLDER"
fi
if [ "$EXTRACT_FORCE_ALL" = "TRUE" ]; then
  (cd .. && zip -q -r "Extract/$(basename "$partial")" Capture) || fail "Cannot archive ../Capture"
fi
mv -f "$partial" "$extract/$EXTRACT_JAR_FILE" || fail "Cannot write $EXTRACT_JAR_FILE"
