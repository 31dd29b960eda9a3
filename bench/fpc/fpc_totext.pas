{ The independent baseline for binary form conversion: the Free Pascal runtime's own converter.
  fpc_totext IN OUT [IN OUT ...]    resource-wrapped (or bare TPF0) form -> text form
  fpc_totext --out-dir DIR IN...    the same for each IN, written to DIR under its own name (made
                                    if missing); a form that fails is reported and the rest go on
  fpc_totext --tobinary IN OUT ...  text form -> bare binary stream (a syntax check of the text)
  fpc_totext --time N IN            N timed batches of conversions of IN in memory; prints the
                                    time of one conversion in ms in the fastest batch }
program fpc_totext;

{$mode objfpc}{$H+}

uses
  SysUtils, Classes, DateUtils;

{ Positions the stream at the binary component stream, behind a resource header if any. }
procedure SkipResourceHeader(Input: TStream);
var
  Head: array[0..2] of Byte;
begin
  Head[0] := 0;
  Input.Position := 0;
  if Input.Size >= 3 then
    Input.ReadBuffer(Head, 3);
  Input.Position := 0;
  if (Head[0] = $FF) and (Head[1] = $0A) and (Head[2] = $00) then
    Input.ReadResHeader;
end;

procedure ToText(const InName, OutName: string);
var
  Input: TMemoryStream;
  Output: TFileStream;
begin
  Input := TMemoryStream.Create;
  try
    Input.LoadFromFile(InName);
    SkipResourceHeader(Input);
    Output := TFileStream.Create(OutName, fmCreate);
    try
      ObjectBinaryToText(Input, Output);
    finally
      Output.Free;
    end;
  finally
    Input.Free;
  end;
end;

procedure ToBinary(const InName, OutName: string);
var
  Input: TMemoryStream;
  Output: TFileStream;
begin
  Input := TMemoryStream.Create;
  try
    Input.LoadFromFile(InName);
    Output := TFileStream.Create(OutName, fmCreate);
    try
      ObjectTextToBinary(Input, Output);
    finally
      Output.Free;
    end;
  finally
    Input.Free;
  end;
end;

{ One conversion of the stream into memory. }
procedure ConvertOnce(Input, Output: TMemoryStream);
begin
  SkipResourceHeader(Input);
  Output.Clear;
  ObjectBinaryToText(Input, Output);
end;

{ The conversion alone, without the program's start and the file's writing: batches of
  conversions long enough for the clock, the median batch divided by its size. }
procedure TimeToText(const InName: string; Batches: Integer);
var
  Input, Output: TMemoryStream;
  Times: array of Double;
  I, J, PerBatch: Integer;
  Start: TDateTime;
  T: Double;
begin
  SetLength(Times, Batches);
  Input := TMemoryStream.Create;
  Output := TMemoryStream.Create;
  try
    Input.LoadFromFile(InName);
    PerBatch := 1;
    Start := Now;
    ConvertOnce(Input, Output);
    T := MilliSecondSpan(Now, Start);
    if T < 50 then
      PerBatch := Trunc(50 / (T + 0.01)) + 1;
    for I := 0 to Batches - 1 do
    begin
      Start := Now;
      for J := 1 to PerBatch do
        ConvertOnce(Input, Output);
      Times[I] := MilliSecondSpan(Now, Start) / PerBatch;
    end;
  finally
    Output.Free;
    Input.Free;
  end;
  { The fastest batch: disturbances on a shared machine only ever add time. }
  T := Times[0];
  for I := 1 to Batches - 1 do
    if Times[I] < T then
      T := Times[I];
  WriteLn(T:0:3);
end;

{ Each form's text into the folder under the form's name; exit status 1 when one failed. }
procedure ToTextInto(const Dir: string; First: Integer);
var
  I: Integer;
  Failed: Boolean;
begin
  if not ForceDirectories(Dir) then
  begin
    WriteLn(StdErr, Dir, ': cannot create the folder');
    Halt(1);
  end;
  Failed := False;
  for I := First to ParamCount do
    try
      ToText(ParamStr(I), IncludeTrailingPathDelimiter(Dir) + ExtractFileName(ParamStr(I)));
    except
      on E: Exception do
      begin
        WriteLn(StdErr, ParamStr(I), ': ', E.Message);
        Failed := True;
      end;
    end;
  if Failed then
    Halt(1);
end;

var
  First, I: Integer;
  Binary: Boolean;
begin
  if (ParamCount = 3) and (ParamStr(1) = '--time') then
  begin
    TimeToText(ParamStr(3), StrToInt(ParamStr(2)));
    Exit;
  end;
  if (ParamCount >= 3) and (ParamStr(1) = '--out-dir') then
  begin
    ToTextInto(ParamStr(2), 3);
    Exit;
  end;
  Binary := (ParamCount >= 1) and (ParamStr(1) = '--tobinary');
  First := 1;
  if Binary then
    First := 2;
  if (ParamCount < First + 1) or (((ParamCount - First + 1) mod 2) <> 0) then
  begin
    WriteLn(StdErr, 'usage: fpc_totext [--tobinary] IN OUT [IN OUT ...] | --out-dir DIR IN... | --time N IN');
    Halt(2);
  end;
  I := First;
  while I < ParamCount do
  begin
    try
      if Binary then
        ToBinary(ParamStr(I), ParamStr(I + 1))
      else
        ToText(ParamStr(I), ParamStr(I + 1));
    except
      on E: Exception do
      begin
        WriteLn(StdErr, ParamStr(I), ': ', E.Message);
        Halt(1);
      end;
    end;
    Inc(I, 2);
  end;
end.
