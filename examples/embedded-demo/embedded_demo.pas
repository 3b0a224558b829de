{ A program prepared for embedded translations: it carries the marker the embedding tool looks
  for, followed by 8 zero bytes that the tool replaces with the position of the table it appends.
  At run time it reads its own executable: it lists the embedded files with their sizes and, when
  asked, looks a msgid up in one of the embedded .mo files.

  usage: embedded_demo [FILE MSGID]
    FILE is the name of an embedded file as the table holds it (locale\de\LC_MESSAGES\default.mo). }
program embedded_demo;

{$mode objfpc}{$H+}

uses
  SysUtils, Classes;

type
  TEmbedSlot = packed record
    Marker: array[0..35] of AnsiChar;
    TablePos: Int64;
  end;

  TEmbeddedFile = record
    Name: AnsiString;
    Offset, Size: Int64;
  end;

var
  { An initialised variable, so that its bytes are in the executable and the program reads
    whatever the tool wrote there. }
  Slot: TEmbedSlot = (Marker: '6637DB2E-62E1-4A60-AC19-C23867046A89'; TablePos: 0);

function ReadInt64(S: TStream): Int64;
begin
  Result := 0;
  S.ReadBuffer(Result, SizeOf(Result));
  Result := LEtoN(Result);
end;

function ReadUInt32(const Data: AnsiString; Pos: SizeInt; Swapped: Boolean): LongWord;
begin
  if Pos + 4 > Length(Data) then
    raise Exception.Create('MO file too short');
  Move(Data[Pos + 1], Result, 4);
  Result := LEtoN(Result);
  if Swapped then
    Result := SwapEndian(Result);
end;

function ReadBytes(S: TStream; Offset, Size: Int64): AnsiString;
begin
  Result := '';
  SetLength(Result, Size);
  S.Position := Offset;
  if Size > 0 then
    S.ReadBuffer(Result[1], Size);
end;

{ The records from the table position on: next, offset, size, then the name up to next. }
function ReadTable(S: TStream; TablePos: Int64): specialize TArray<TEmbeddedFile>;
var
  Pos, Next: Int64;
  Item: TEmbeddedFile;
begin
  Result := nil;
  Pos := TablePos;
  while True do
  begin
    if (Pos < 0) or (Pos + 8 > S.Size) then
      raise Exception.CreateFmt('table record at %d lies outside the file', [Pos]);
    S.Position := Pos;
    Next := ReadInt64(S);
    if Next = 0 then
      Break;
    if (Next < Pos + 24) or (Next > S.Size) then
      raise Exception.CreateFmt('broken table record at %d', [Pos]);
    Item.Offset := ReadInt64(S);
    Item.Size := ReadInt64(S);
    Item.Name := Trim(ReadBytes(S, Pos + 24, Next - Pos - 24));
    if (Item.Offset < 0) or (Item.Size < 0) or (Item.Offset + Item.Size > S.Size) then
      raise Exception.CreateFmt('%s: data outside the file', [Item.Name]);
    SetLength(Result, Length(Result) + 1);
    Result[High(Result)] := Item;
    Pos := Next;
  end;
end;

{ The translation of MsgId in a GNU MO catalogue, by a walk over its table of originals. }
function LookUp(const Mo, MsgId: AnsiString; out Translation: AnsiString): Boolean;
var
  Magic, Count, Originals, Translations, I, Len, Off: LongWord;
  Swapped: Boolean;
begin
  Result := False;
  Translation := '';
  Magic := ReadUInt32(Mo, 0, False);
  if Magic = $950412DE then
    Swapped := False
  else if Magic = $DE120495 then
    Swapped := True
  else
    raise Exception.Create('not a MO file');
  Count := ReadUInt32(Mo, 8, Swapped);
  Originals := ReadUInt32(Mo, 12, Swapped);
  Translations := ReadUInt32(Mo, 16, Swapped);
  for I := 0 to Count - 1 do
  begin
    Len := ReadUInt32(Mo, Originals + 8 * I, Swapped);
    Off := ReadUInt32(Mo, Originals + 8 * I + 4, Swapped);
    if (Len = Length(MsgId)) and (Off + Len <= LongWord(Length(Mo))) and
       (Copy(Mo, Off + 1, Len) = MsgId) then
    begin
      Len := ReadUInt32(Mo, Translations + 8 * I, Swapped);
      Off := ReadUInt32(Mo, Translations + 8 * I + 4, Swapped);
      if Off + Len > LongWord(Length(Mo)) then
        raise Exception.Create('translation outside the MO file');
      Translation := Copy(Mo, Off + 1, Len);
      Exit(True);
    end;
  end;
end;

function OwnExecutable: string;
begin
  if FileExists('/proc/self/exe') then
    Result := '/proc/self/exe'
  else
    Result := ParamStr(0);
end;

var
  Exe: TFileStream;
  Files: specialize TArray<TEmbeddedFile>;
  F: TEmbeddedFile;
  Found: Boolean;
  Translation: AnsiString;
  TablePos: Int64;
begin
  TablePos := LEtoN(Slot.TablePos);
  if TablePos = 0 then
  begin
    WriteLn('nothing embedded');
    Halt(0);
  end;
  try
    Exe := TFileStream.Create(OwnExecutable, fmOpenRead or fmShareDenyNone);
    try
      WriteLn('table at ', TablePos);
      Files := ReadTable(Exe, TablePos);
      for F in Files do
        WriteLn(F.Name, ' ', F.Size);
      if ParamCount >= 2 then
      begin
        Found := False;
        for F in Files do
          if F.Name = ParamStr(1) then
          begin
            Found := True;
            if LookUp(ReadBytes(Exe, F.Offset, F.Size), ParamStr(2), Translation) then
              WriteLn(ParamStr(2), ' -> ', Translation)
            else
              WriteLn(ParamStr(2), ' is not translated');
          end;
        if not Found then
        begin
          WriteLn(ParamStr(1), ' is not embedded');
          Halt(1);
        end;
      end;
    finally
      Exe.Free;
    end;
  except
    on E: Exception do
    begin
      WriteLn('error: ', E.Message);
      Halt(2);
    end;
  end;
end.
